/*
 * Draws camera views and the 2D overlay through OpenGL ES 3 into an offscreen target, then copies
 * the result to the window. Start builds the programs, buffers and default textures; after that a
 * frame runs BeginFrame, DrawView and DrawOverlay in the caller's order, then EndFrame. DrawView
 * uploads the pass's instances, fills the shadow map, clears, and draws opaque batches before
 * transparent ones. Mesh and texture copies are made on first use, kept by serial number and
 * refilled when the version changes, until Release drops them. GL state carries over between
 * methods, so the order of state calls matters.
 */
#include "engine/render/GLShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

namespace sh = gl_shaders;

// The GL copy of one Mesh. The index buffer holds all submeshes end to end, and version is the
// mesh version last uploaded, which Upload compares to decide on a refill.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    std::vector<std::pair<uint32_t, uint32_t>> submeshes; // first index, index count
};

// The GL copy of one Texture. A new entry has version 0 and BindTexture uploads only on a
// difference, so a texture's own version has to be other than 0 by its first bind.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
};

// Uniform locations of one program; -1 where the program has no such uniform.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, lightViewProjection = -1, inverseViewProjection = -1;
    GLint color = -1, mainTex = -1, emission = -1, grayscale = -1, tiling = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, cameraPosition = -1;
    GLint fogColor = -1, fogDensity = -1, shadowMap = -1, shadowStrength = -1, shadowTexel = -1;
    GLint top = -1, horizon = -1, bottom = -1, exponent = -1;
    GLint amount = -1, effectColor = -1;

    // Needs a linked program in id, since locations are fixed by linking. GL ignores a glUniform
    // call on location -1, which is why the same setters can run over programs that lack some of
    // these uniforms.
    void Locate() {
        auto at = [this](const char* name) { return glGetUniformLocation(id, name); };
        viewProjection = at("uViewProjection");
        lightViewProjection = at("uLightViewProjection");
        inverseViewProjection = at("uInverseViewProjection");
        color = at("uColor");
        mainTex = at("uMainTex");
        emission = at("uEmission");
        grayscale = at("uGrayscale");
        tiling = at("uTiling");
        lightDirection = at("uLightDirection");
        lightColor = at("uLightColor");
        ambient = at("uAmbient");
        cameraPosition = at("uCameraPosition");
        fogColor = at("uFogColor");
        fogDensity = at("uFogDensity");
        shadowMap = at("uShadowMap");
        shadowStrength = at("uShadowStrength");
        shadowTexel = at("uShadowTexel");
        top = at("uTop");
        horizon = at("uHorizon");
        bottom = at("uBottom");
        exponent = at("uExponent");
        amount = at("uAmount");
        effectColor = at("uEffectColor");
    }
};

// Returns 0 on failure, with the shader object already deleted and the compiler's log, cut to the
// buffer's size, in error. error may be null.
GLuint CompileShader(GLenum type, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool BuildProgram(Program& program, const char* vertex, const char* fragment, const char* defines, std::string* error) {
    // The version directive has to be the first line of a GLSL ES 3.00 shader, so the defines go
    // after it and the shader texts must not carry a directive of their own.
    const std::string header = std::string("#version 300 es\n") + defines;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, header + vertex, error);
    // The fragment shader is not tried when the vertex shader fails, so error keeps the first
    // message.
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, header + fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glLinkProgram(program.id);
    // The attached shaders are only marked here; GL frees them together with the program. If
    // linking fails, program.id stays set and the device's destructor deletes it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shader program does not link: ") + log;
        return false;
    }
    program.Locate();
    return true;
}

void SetColor3(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// The light's view of the part of the world near the camera, snapped to whole shadow texels so the
// shadows do not shimmer as the camera moves.
glm::mat4 LightViewProjection(const ViewPass& pass, int mapSize) {
    const ViewEnvironment& env = pass.environment;
    // The box is centred half the shadow distance ahead of the camera, so along the view it runs
    // from the camera to the full distance. With shadowDistance 60, radius is 30, reach is 50 and
    // the depth range is 110: 50 from the light's eye to the focus and 60 beyond it.
    const float radius = std::max(env.shadowDistance * 0.5f, 0.5f);
    const float reach = std::max(radius, 50.0f); // casters this far towards the light still count
    const glm::vec3 focus = pass.cameraPosition + pass.cameraForward * radius;
    const glm::vec3 dir = glm::normalize(env.lightDirection);
    // lookAtLH needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses Z instead of Y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(focus - dir * reach, focus, up);
    glm::mat4 m = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, reach + radius * 2.0f) * view;
    const float half = static_cast<float>(mapSize) * 0.5f;
    // Finds where the world's origin lands in shadow texels, counted from the map's centre, and
    // shifts the whole projection by the rounding error. With a map of 2048, half is 1024; an
    // origin at 300.4 texels rounds to 300, so x moves by -0.4 / 1024. The matrix is orthographic
    // with w at 1, so changing the translation column moves all points equally.
    const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1) * half;
    m[3][0] += (std::round(origin.x) - origin.x) / half;
    m[3][1] += (std::round(origin.y) - origin.y) / half;
    return m;
}

// Owns the GL objects it creates, while the window is only borrowed. Its methods call GL directly,
// so the window's context must be current on the calling thread, for the destructor too.
class GLRenderDevice final : public RenderDevice {
public:
    GLRenderDevice(Window& window, const RenderDeviceSettings& settings) : window_(window), settings_(settings) {}

    // Also runs when Start gave up halfway. Names that were never created are still 0, and GL
    // ignores 0 in these delete calls.
    ~GLRenderDevice() override {
        for (auto& [serial, mesh] : meshes_) DeleteMesh(mesh);
        for (auto& [serial, texture] : textures_) glDeleteTextures(1, &texture.id);
        glDeleteTextures(1, &whiteTexture_);
        glDeleteTextures(1, &softDotTexture_);
        glDeleteTextures(1, &shadowMap_);
        glDeleteFramebuffers(1, &shadowFbo_);
        DeleteFrameTargets();
        for (Program* p : {&lit_, &unlit_, &frost_, &dissolve_, &dynamic_, &sky_, &depth_}) glDeleteProgram(p->id);
        glDeleteBuffers(1, &instanceBuffer_);
        glDeleteBuffers(1, &dynamicVbo_);
        glDeleteBuffers(1, &dynamicIbo_);
        glDeleteVertexArrays(1, &dynamicVao_);
        glDeleteVertexArrays(1, &emptyVao_);
    }

    bool Start(std::string* error) {
        // epoxy_gl_version returns ten times the major version plus the minor, so 30 stands for
        // 3.0.
        if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
            // Desktop GL contexts are refused: the renderer keeps to what phones have.
            if (error) *error = "the context is not OpenGL ES 3.0 or later";
            return false;
        }
        // Without per-pixel lighting every mesh program is its cheap variant.
        const std::string meshDefines = settings_.perPixelLighting ? "" : "#define PER_VERTEX\n";
        // Joins the quality define with the program's own ones. With per-pixel lighting off, the
        // frost program is built with PER_VERTEX, LIT and FROST.
        auto buildMesh = [&](Program& program, const char* defines) {
            return BuildProgram(program, sh::kMeshVertex, sh::kMeshFragment, (meshDefines + defines).c_str(), error);
        };
        // The chain stops at the first program that fails, which leaves that program's message in
        // error.
        if (!buildMesh(lit_, "#define LIT\n") || !buildMesh(unlit_, "") ||
            !buildMesh(frost_, "#define LIT\n#define FROST\n") || !buildMesh(dissolve_, "#define LIT\n#define DISSOLVE\n") ||
            !BuildProgram(dynamic_, sh::kDynamicVertex, sh::kDynamicFragment, "", error) ||
            !BuildProgram(sky_, sh::kSkyVertex, sh::kSkyFragment, "", error) ||
            !BuildProgram(depth_, sh::kDepthVertex, sh::kDepthFragment, "", error))
            return false;
        // Sampler units are stored in each program, so setting them once is enough: unit 0 for the
        // main texture, unit 1 for the shadow map. glUniform1i acts on the program in use, hence
        // glUseProgram first.
        for (Program* p : {&lit_, &unlit_, &frost_, &dissolve_, &dynamic_}) {
            glUseProgram(p->id);
            glUniform1i(p->mainTex, 0);
            glUniform1i(p->shadowMap, 1);
        }
        glGenBuffers(1, &instanceBuffer_);
        glGenVertexArrays(1, &emptyVao_);
        CreateDynamicGeometry();
        CreateDefaultTextures();
        if (drawsShadows()) CreateShadowMap();
        glFrontFace(GL_CW); // content is clockwise seen from the front
        glCullFace(GL_BACK);
        // A window may report a size of 0, and a framebuffer with an empty attachment is
        // incomplete, so each side is at least 1.
        CreateFrameTargets(glm::max(window_.drawableSize(), glm::ivec2(1)));
        return true;
    }

    glm::ivec2 frameSize() const override { return frameSize_; }
    bool drawsShadows() const override { return settings_.shadowMapSize > 0; }

    // Resets the statistics and follows changes of the window's size; the targets are rebuilt only
    // when the size differs or none exist.
    void BeginFrame() override {
        stats_ = {};
        const glm::ivec2 size = glm::max(window_.drawableSize(), glm::ivec2(1));
        if (size != frameSize_ || !targetFbo_) CreateFrameTargets(size);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glViewport(0, 0, frameSize_.x, frameSize_.y);
        // Both the scissor test and the depth mask limit glClear, so they are reset before it. The
        // clear covers the full frame, including parts that no camera draws later.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawView(const ViewPass& pass) override {
        ++stats_.views;
        const ViewEnvironment& env = pass.environment;
        // All four conditions must hold before the shadow map is drawn. Otherwise the light matrix
        // stays the identity and SetViewUniforms sets the shadow strength to 0, so an old map has
        // no effect.
        const bool shadows = drawsShadows() && env.hasLight && env.shadowStrength > 0.0f && !pass.shadowBatches.empty();
        if (!pass.instances.empty()) {
            // One upload serves the shadow, opaque and transparent batches, which pick their part
            // through firstInstance. It must come before DrawShadowMap, the first reader of the
            // buffer.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.instances.size() * sizeof(DrawInstance)),
                         pass.instances.data(), GL_STREAM_DRAW);
        }
        glm::mat4 lightViewProjection(1.0f);
        if (shadows) {
            lightViewProjection = LightViewProjection(pass, settings_.shadowMapSize);
            DrawShadowMap(pass, lightViewProjection);
        }
        // DrawShadowMap leaves its own framebuffer and viewport set and the scissor test off, so
        // all of them are set again here.
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.z, pass.viewport.w);
        // glClear ignores the viewport but obeys the scissor rectangle. Without it a camera
        // covering part of the frame would wipe the views drawn before it.
        glScissor(pass.viewport.x, pass.viewport.y, pass.viewport.z, pass.viewport.w);
        glEnable(GL_SCISSOR_TEST);
        Clear(pass);

        const glm::mat4 viewProjection = pass.projection * pass.view;
        SetViewUniforms(pass, viewProjection, lightViewProjection, shadows);
        // Set after Clear, because DrawSky turns the depth test off.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        for (const MeshBatch& batch : pass.opaqueBatches) DrawMeshBatch(batch, pass.environment);

        if (!pass.transparentOrder.empty()) {
            UploadDynamic(pass.dynamicVertices, pass.dynamicIndices);
            glEnable(GL_BLEND);
            // Transparent draws are tested against the opaque depth but write none, so one does
            // not cut holes in another behind or in front of it. What overlaps correctly therefore
            // depends on the order in transparentOrder, which mixes mesh and dynamic batches;
            // dynamic says which of the two lists index points into.
            glDepthMask(GL_FALSE);
            for (const TransparentDraw& draw : pass.transparentOrder) {
                if (draw.dynamic) DrawDynamicBatch(pass.dynamicBatches[draw.index], env);
                else DrawMeshBatch(pass.transparentBatches[draw.index], env);
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        stats_.instances += static_cast<int>(pass.instances.size());
        stats_.dynamicVertices += static_cast<int>(pass.dynamicVertices.size());
        // Left off for whatever follows, since an active scissor rectangle would also cut the
        // copies in EndFrame.
        glDisable(GL_SCISSOR_TEST);
    }

    // Draws part of the list, so the caller can stop at a view command, draw that camera with
    // DrawView and carry on after it. State is set up anew on each call because the view in
    // between changes it.
    void DrawOverlay(const DrawList2D& list, size_t firstCommand, size_t count) override {
        const auto& commands = list.commands();
        if (firstCommand >= commands.size() || count == 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glViewport(0, 0, frameSize_.x, frameSize_.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        SetBlend(BlendMode::Transparent);
        glEnable(GL_SCISSOR_TEST);
        // The whole list goes up on each call, since firstIndex counts from the start of the list
        // and not from this part. UploadDynamic also leaves dynamicVao_ bound, which the draws
        // below rely on.
        UploadDynamic(list.vertices(), list.indices());
        glUseProgram(dynamic_.id);
        // Maps pixel (0, 0) to the bottom-left corner of clip space and frameSize_ to the
        // top-right one.
        const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(frameSize_.x), 0.0f, static_cast<float>(frameSize_.y));
        glUniformMatrix4fv(dynamic_.viewProjection, 1, GL_FALSE, glm::value_ptr(pixels));
        glUniform4f(dynamic_.color, 1, 1, 1, 1);
        // The dynamic program is shared with the views, so the fog density left by the last one
        // has to be cancelled.
        glUniform1f(dynamic_.fogDensity, 0.0f);
        // count may run past the end: with 10 commands, firstCommand 7 and count 5, commands 7 to
        // 9 are drawn.
        const size_t end = std::min(commands.size(), firstCommand + count);
        for (size_t i = firstCommand; i < end; ++i) {
            const DrawList2D::Command& c = commands[i];
            if (c.kind != DrawList2D::Command::Kind::Triangles || c.indexCount == 0) continue;
            // The scissor test stays on throughout, so a command without a clip needs the whole
            // frame as its rectangle, or it would inherit the one before.
            if (c.clip.z < 0) glScissor(0, 0, frameSize_.x, frameSize_.y);
            else glScissor(c.clip.x, c.clip.y, c.clip.z, c.clip.w);
            BindTexture(c.texture, whiteTexture_);
            // With a bound index buffer the last argument is an offset in bytes: firstIndex 6
            // gives 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
            ++stats_.drawCalls;
            ++stats_.overlayCommands;
        }
        // Counted only in the call that starts at command 0, so a list drawn in several parts does
        // not add its vertices repeatedly.
        if (firstCommand == 0) stats_.dynamicVertices += static_cast<int>(list.vertices().size());
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }

    void EndFrame() override {
        // Multisampled colour is first resolved at equal size, because OpenGL ES does not scale
        // while resolving. The second copy may then stretch the frame if the window's size has
        // changed since BeginFrame.
        if (resolveFbo_) Blit(targetFbo_, resolveFbo_, frameSize_);
        Blit(finalFbo(), 0, window_.drawableSize());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_.SwapBuffers();
    }

    void Finish() override { glFinish(); }

    // With multisampling this reads the resolved copy, which only EndFrame fills, so views drawn
    // since then are not in the picture. Returns false, leaving the image alone, when there is no
    // frame target.
    bool ReadPixels(Image& image) override {
        if (!targetFbo_) return false;
        image = Image(frameSize_.x, frameSize_.y);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, frameSize_.x, frameSize_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL rows run bottom-up; images top-down. The screen is opaque whatever alpha was drawn.
        const size_t row = static_cast<size_t>(frameSize_.x) * 4;
        // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4 and rows 1 and
        // 3 change places and row 2 stays.
        for (int y = 0; y < frameSize_.y / 2; ++y)
            std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>((frameSize_.y - 1 - y) * row));
        for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        return true;
    }

    std::string description() const override {
        return std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    }

protected:
    // A resource that was never drawn has no GL copy, so a serial that is not found is normal and
    // is ignored.
    void Release(ResourceKind kind, uint64_t serial) override {
        if (kind == ResourceKind::Mesh) {
            auto it = meshes_.find(serial);
            if (it == meshes_.end()) return;
            DeleteMesh(it->second);
            meshes_.erase(it);
        } else {
            auto it = textures_.find(serial);
            if (it == textures_.end()) return;
            glDeleteTextures(1, &it->second.id);
            textures_.erase(it);
        }
    }

private:
    // --- frame targets ---

    GLuint finalFbo() const { return resolveFbo_ ? resolveFbo_ : targetFbo_; }

    // Replaces the targets with ones of the given size. resolveFbo_ is made only when
    // multisampling is on, and a value other than 0 is what tells finalFbo and EndFrame that a
    // resolve is needed.
    void CreateFrameTargets(glm::ivec2 size) {
        DeleteFrameTargets();
        frameSize_ = size;
        int maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The request is held between 1 and what the driver offers: 8 asked with a limit of 4
        // gives 4, and 0 gives 1.
        const int samples = std::clamp(settings_.msaaSamples, 1, std::max(1, maxSamples));
        auto storage = [&](GLuint rb, GLenum format, int n) {
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (n > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, size.x, size.y);
            else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        };
        glGenRenderbuffers(3, renderbuffers_);
        glGenFramebuffers(1, &targetFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        storage(renderbuffers_[0], GL_RGBA8, samples);
        // Depth must have the same number of samples as colour, or the framebuffer is incomplete.
        storage(renderbuffers_[1], GL_DEPTH_COMPONENT24, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
        if (samples > 1) {
            glGenFramebuffers(1, &resolveFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            storage(renderbuffers_[2], GL_RGBA8, 1);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[2]);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Sets the names back to 0, so calling it again deletes nothing and finalFbo cannot return a
    // deleted framebuffer.
    void DeleteFrameTargets() {
        if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
        if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
        if (renderbuffers_[0]) glDeleteRenderbuffers(3, renderbuffers_);
        targetFbo_ = resolveFbo_ = 0;
        std::fill(std::begin(renderbuffers_), std::end(renderbuffers_), 0u);
    }

    void Blit(GLuint from, GLuint to, glm::ivec2 toSize) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        // Nearest filtering copies pixels exactly at equal size, which includes the resolve;
        // linear smooths the picture when it is stretched.
        const bool sameSize = toSize == frameSize_;
        glBlitFramebuffer(0, 0, frameSize_.x, frameSize_.y, 0, 0, toSize.x, toSize.y, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }

    // --- views ---

    void Clear(const ViewPass& pass) {
        // Nothing keeps both colour and depth, and the other modes clear depth. Colour is cleared
        // for SolidColor and Skybox alone, so a depth-only camera draws over the picture already
        // there.
        GLbitfield bits = 0;
        if (pass.clearFlags != CameraClearFlags::Nothing) bits |= GL_DEPTH_BUFFER_BIT;
        if (pass.clearFlags == CameraClearFlags::SolidColor || pass.clearFlags == CameraClearFlags::Skybox) {
            const Color& c = pass.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glDepthMask(GL_TRUE);
        if (bits) glClear(bits);
        if (pass.clearFlags == CameraClearFlags::Skybox) DrawSky(pass);
    }

    void DrawSky(const ViewPass& pass) {
        const ViewEnvironment& env = pass.environment;
        Color top = env.skyTop, horizon = env.skyHorizon, bottom = env.skyBottom;
        float exponent = env.skyExponent;
        // A skybox material replaces the three environment colours, but the exponent only if the
        // material has that property.
        if (env.skybox) {
            top = env.skybox->GetColor("_SkyColor");
            horizon = env.skybox->GetColor("_HorizonColor");
            bottom = env.skybox->GetColor("_GroundColor");
            if (env.skybox->HasProperty("_Exponent")) exponent = env.skybox->GetFloat("_Exponent");
        }
        // With the depth test off GL writes no depth either, so the sky leaves the cleared depth
        // as it is and the scene draws over it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_.id);
        const glm::mat4 inverse = glm::inverse(pass.projection * pass.view);
        glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
        SetColor3(sky_.top, top);
        SetColor3(sky_.horizon, horizon);
        SetColor3(sky_.bottom, bottom);
        glUniform1f(sky_.exponent, std::max(exponent, 0.01f));
        // The sky draws one triangle without any vertex buffer. A vertex array with no attributes
        // enabled is bound so that none left from a mesh is read.
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }

    void SetViewUniforms(const ViewPass& pass, const glm::mat4& viewProjection, const glm::mat4& lightViewProjection,
                         bool shadows) {
        const ViewEnvironment& env = pass.environment;
        // A density of 0 is how fog is switched off, so the shaders need no separate flag.
        // Negative densities are raised to 0.
        const float fogDensity = env.fog ? std::max(env.fogDensity, 0.0f) : 0.0f;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glActiveTexture(GL_TEXTURE0);
        // Uniform values belong to a program, so the view's values are written to each one that
        // draws in it.
        for (Program* p : {&lit_, &unlit_, &frost_, &dissolve_, &dynamic_}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
            glUniformMatrix4fv(p->lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
            glUniform3fv(p->cameraPosition, 1, glm::value_ptr(pass.cameraPosition));
            SetColor3(p->fogColor, env.fogColor);
            glUniform1f(p->fogDensity, fogDensity);
        }
        const glm::vec3 dir = glm::normalize(env.lightDirection);
        // Without a light the lit programs still run, with black as the light's colour, which
        // leaves the ambient light.
        const Color light = env.hasLight ? env.lightColor : Color::Black();
        for (Program* p : {&lit_, &frost_, &dissolve_}) {
            glUseProgram(p->id);
            glUniform3fv(p->lightDirection, 1, glm::value_ptr(dir));
            SetColor3(p->lightColor, light);
            SetColor3(p->ambient, env.ambientLight);
            glUniform1f(p->shadowStrength, shadows ? std::clamp(env.shadowStrength, 0.0f, 1.0f) : 0.0f);
            // The size of one shadow texel in texture coordinates: a map of 2048 gives 1 / 2048.
            // The lower bound of 1 avoids a division by zero when shadows are turned off with size
            // 0.
            glUniform1f(p->shadowTexel, 1.0f / static_cast<float>(std::max(settings_.shadowMapSize, 1)));
        }
    }

    // Fills the shadow map with depth as the light sees it. Materials are not consulted: one depth
    // program draws all batches through DrawInstances.
    void DrawShadowMap(const ViewPass& pass, const glm::mat4& lightViewProjection) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // With culling off, both sides of a surface cast shadows, so thin or open meshes do too.
        // DrawMeshBatch sets culling again for each batch.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, more on steep surfaces, so that a
        // lit surface does not shadow itself through rounding. It is turned off below, or the
        // scene's own depth would shift as well.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth_.id);
        glUniformMatrix4fv(depth_.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
        for (const MeshBatch& batch : pass.shadowBatches) DrawInstances(batch);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Shader kinds without a case of their own fall back to the unlit program.
    const Program& ProgramFor(const Material& m) const {
        switch (m.shader) {
        case ShaderKind::Lit: return lit_;
        case ShaderKind::Frost: return frost_;
        case ShaderKind::Dissolve: return dissolve_;
        default: return unlit_;
        }
    }

    // The condition shaders' amount and colour.
    static void SetEffectUniforms(const Program& p, const Material& m) {
        // Both effects feed the same two uniforms from differently named material properties. For
        // other shaders nothing is set.
        if (m.shader == ShaderKind::Frost) {
            glUniform1f(p.amount, m.GetFloat("_DissolveAmount"));
            SetColor3(p.effectColor, m.GetColor("_FrostColor"));
        } else if (m.shader == ShaderKind::Dissolve) {
            glUniform1f(p.amount, m.GetFloat("_Amount"));
            SetColor3(p.effectColor, m.GetColor("_EdgeColor"));
        }
    }

    // Additive gives source times alpha plus what is there: 0.4 at alpha 0.5 over 0.3 makes 0.5,
    // while the normal mix makes 0.35. In the normal mode alpha has its own factors, so drawing at
    // alpha 0.5 over an opaque pixel keeps alpha 1; the colour factors would give 0.75.
    void SetBlend(BlendMode mode) {
        if (mode == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void SetCull(bool doubleSided) {
        if (doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    void DrawMeshBatch(const MeshBatch& batch, const ViewEnvironment& env) {
        if (!batch.mesh || !batch.material) return;
        const Material& m = *batch.material;
        const Program& p = ProgramFor(m);
        glUseProgram(p.id);
        const Color c = m.color();
        glUniform4f(p.color, c.r, c.g, c.b, c.a);
        SetColor3(p.emission, m.GetColor("_EmissionColor"));
        glUniform1f(p.grayscale, m.GetFloat("_Grayscale"));
        if (p.tiling >= 0) glUniform1f(p.tiling, m.GetFloat("_Tiling"));
        SetEffectUniforms(p, m);
        // Additive draws add their colour to a background that already carries its fog, so fading
        // towards the fog colour would add it a second time; they fade towards black instead. This
        // overwrites the value from SetViewUniforms, so it has to be set for each batch.
        SetColor3(p.fogColor, m.renderMode == BlendMode::Additive ? Color::Black() : env.fogColor);
        BindTexture(m.mainTexture().get(), whiteTexture_);
        SetCull(m.doubleSided);
        // Opaque batches are drawn with blending disabled, so the blend function matters only for
        // transparent ones.
        if (m.transparent()) SetBlend(m.renderMode);
        DrawInstances(batch);
    }

    // Shared by the shadow and the main pass; the caller chooses the program and state first. A
    // submesh outside the mesh's range, an empty submesh or a batch without instances draws
    // nothing.
    void DrawInstances(const MeshBatch& batch) {
        GpuMesh& gpu = Upload(*batch.mesh);
        if (batch.submesh < 0 || static_cast<size_t>(batch.submesh) >= gpu.submeshes.size()) return;
        const auto [first, count] = gpu.submeshes[static_cast<size_t>(batch.submesh)];
        if (count == 0 || batch.instanceCount == 0) return;
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // OpenGL ES 3.0 has no draw call that takes a first instance, so the instance attributes
        // are pointed at the batch's first entry instead. Each pointer records the buffer bound at
        // that moment, which is why the vertex array and instanceBuffer_ are bound beforehand.
        const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(DrawInstance);
        // A 4x4 matrix takes four attribute slots, one for each column; the normal matrix below
        // takes three.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(sh::kModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<const void*>(base + offsetof(DrawInstance, model) + c * sizeof(glm::vec4)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(sh::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<const void*>(base + offsetof(DrawInstance, normalMatrix) + c * sizeof(glm::vec3)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)),
                                static_cast<GLsizei>(batch.instanceCount));
        ++stats_.drawCalls;
    }

    // Draws a range of the geometry that UploadDynamic sent for this pass, so that call must come
    // first. Both sides are visible because culling is off.
    void DrawDynamicBatch(const DynamicBatch& batch, const ViewEnvironment& env) {
        if (!batch.material || batch.indexCount == 0) return;
        const Material& m = *batch.material;
        glUseProgram(dynamic_.id);
        const Color c = m.color();
        glUniform4f(dynamic_.color, c.r, c.g, c.b, c.a);
        SetColor3(dynamic_.fogColor, m.renderMode == BlendMode::Additive ? Color::Black() : env.fogColor);
        BindTexture(m.mainTexture().get(), batch.defaultTexture == DefaultTexture::SoftDot ? softDotTexture_ : whiteTexture_);
        glDisable(GL_CULL_FACE);
        // These batches are drawn among the transparent ones with blending on, so an opaque
        // material is blended by its alpha.
        SetBlend(m.renderMode == BlendMode::Opaque ? BlendMode::Transparent : m.renderMode);
        glBindVertexArray(dynamicVao_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }

    // --- resources ---

    GpuMesh& Upload(const Mesh& mesh) {
        // Creates an empty entry on first use. References into an unordered_map stay valid when
        // others are added, so the caller can keep the result until the entry is erased.
        GpuMesh& gpu = meshes_[mesh.serial()];
        if (gpu.vao && gpu.version == mesh.version()) return gpu;
        // The layout is recorded once. Later refills keep the same buffer names, so the vertex
        // array stays correct.
        if (!gpu.vao) {
            glGenVertexArrays(1, &gpu.vao);
            glGenBuffers(1, &gpu.vbo);
            glGenBuffers(1, &gpu.ibo);
            glBindVertexArray(gpu.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
            // A vertex is eight floats, 32 bytes: position at byte 0, normal at 12 and texture
            // coordinate at 24.
            constexpr GLsizei stride = 8 * sizeof(float);
            glEnableVertexAttribArray(sh::kPosition);
            glVertexAttribPointer(sh::kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(sh::kNormal);
            glVertexAttribPointer(sh::kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(sh::kUv);
            glVertexAttribPointer(sh::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
            // Enables the slots from kModel to the last column of the normal matrix, which relies
            // on the two lying next to each other. A divisor of 1 makes them advance once per
            // instance and not per vertex; their pointers are set in DrawInstances.
            for (GLuint a = sh::kModel; a < sh::kNormalMatrix + 3; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
        gpu.version = mesh.version();
        const auto& v = mesh.vertices();
        const auto& n = mesh.normals();
        const auto& uv = mesh.uv();
        scratchFloats_.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            // Meshes may have fewer normals or texture coordinates than vertices; the gaps are
            // filled with an upward normal and (0, 0), so the buffer keeps its fixed stride.
            const glm::vec3 normal = i < n.size() ? n[i] : glm::vec3(0, 1, 0);
            const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0);
            scratchFloats_.insert(scratchFloats_.end(), {v[i].x, v[i].y, v[i].z, normal.x, normal.y, normal.z, t.x, t.y});
        }
        scratchIndices_.clear();
        gpu.submeshes.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto& indices = mesh.triangles(s);
            // Records the start before the indices are appended: submeshes of 6 and 12 indices
            // become (0, 6) and (6, 12).
            gpu.submeshes.emplace_back(static_cast<uint32_t>(scratchIndices_.size()), static_cast<uint32_t>(indices.size()));
            scratchIndices_.insert(scratchIndices_.end(), indices.begin(), indices.end());
        }
        // The index buffer binding is part of the vertex array, so binding the array also selects
        // the buffer for the index upload below. With another array bound, that upload would
        // overwrite another mesh's indices.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchFloats_.size() * sizeof(float)), scratchFloats_.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(uint32_t)),
                     scratchIndices_.data(), GL_STATIC_DRAW);
        return gpu;
    }

    void DeleteMesh(GpuMesh& mesh) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }

    void BindTexture(const Texture* texture, GLuint fallback) {
        glActiveTexture(GL_TEXTURE0);
        // A missing or empty texture uses the fallback and gets no entry in textures_.
        if (!texture || texture->image().empty()) {
            glBindTexture(GL_TEXTURE_2D, fallback);
            return;
        }
        GpuTexture& gpu = textures_[texture->serial()];
        if (!gpu.id) glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        // The filter, wrap and mipmap settings are applied together with the pixels, so a change
        // to them reaches GL only when the version moves as well.
        if (gpu.version == texture->version()) return;
        gpu.version = texture->version();
        const Image& image = texture->image();
        // Rows go up bottom first, so texture coordinate (0, 0) is the image's bottom-left corner.
        const size_t row = static_cast<size_t>(image.width) * 4;
        scratchBytes_.resize(image.pixels.size());
        // Turns the rows over: with height 4, row 0 of the image is written as row 3.
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                        scratchBytes_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(image.height - 1 - y) * row));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratchBytes_.data());
        const bool point = texture->filterMode == FilterMode::Point;
        if (texture->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        // Without mipmaps the filter must not be a mipmap one, or GL treats the texture as
        // incomplete and it samples as black.
        const GLint minFilter = texture->mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                                 : (point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = texture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // pixels must hold size * size * 4 bytes, since GL reads that many. The caller owns the
    // returned name. Linear filtering is set explicitly because GL's default expects mipmaps.
    GLuint MakeTexture(int size, const std::vector<uint8_t>& pixels) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    void CreateDefaultTextures() {
        // White leaves the tint unchanged when multiplied, so untextured draws can use the same
        // shaders.
        whiteTexture_ = MakeTexture(1, {255, 255, 255, 255});
        constexpr int size = 64;
        std::vector<uint8_t> dot(size * size * 4, 255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Measures from pixel centres, so the dot is symmetric: x 0 gives about -0.984 and
                // x 63 gives 0.984.
                const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
                const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Only alpha varies; colour stays white from the fill above. The smooth curve has
                // no hard edge at the rim or peak at the centre: halfway out falloff is 0.5, the
                // curve gives 0.5 and the byte is 127. Corners lie more than 1 from the centre and
                // get 0.
                dot[static_cast<size_t>(y * size + x) * 4 + 3] = static_cast<uint8_t>(falloff * falloff * (3.0f - 2.0f * falloff) * 255.0f);
            }
        softDotTexture_ = MakeTexture(size, dot);
    }

    void CreateShadowMap() {
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize, settings_.shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling compares a reference depth with the stored one and returns how far the test
        // passes. OpenGL ES allows linear filtering of a depth texture only in this mode, where it
        // blends the results of neighbouring texels and softens the edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has depth alone, so drawing to and reading from colour are switched off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void CreateDynamicGeometry() {
        glGenVertexArrays(1, &dynamicVao_);
        glGenBuffers(1, &dynamicVbo_);
        glGenBuffers(1, &dynamicIbo_);
        glBindVertexArray(dynamicVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
        constexpr GLsizei stride = sizeof(DynamicVertex);
        glEnableVertexAttribArray(sh::kPosition);
        glVertexAttribPointer(sh::kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(DynamicVertex, position)));
        glEnableVertexAttribArray(sh::kUv);
        glVertexAttribPointer(sh::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(DynamicVertex, uv)));
        glEnableVertexAttribArray(sh::kColor);
        // GL_TRUE scales the packed bytes from 0..255 to 0..1 for the shader.
        glVertexAttribPointer(sh::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(DynamicVertex, color)));
        // Unbound so that a later index buffer binding does not change this vertex array.
        glBindVertexArray(0);
    }

    void UploadDynamic(const std::vector<DynamicVertex>& vertices, const std::vector<uint32_t>& indices) {
        // Returns before binding anything, so dynamicVao_ is bound afterwards only if there was
        // something to upload.
        if (vertices.empty() || indices.empty()) return;
        glBindVertexArray(dynamicVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        // Runs for each view with transparent draws and each overlay part. Replacing the whole
        // store lets the driver keep the old data for draws still in progress instead of waiting
        // for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
    }

    // Held by reference, so the window must outlive the device.
    Window& window_;
    RenderDeviceSettings settings_;
    // Size of the frame targets, changed only in CreateFrameTargets; it can differ from the
    // window's size until the next BeginFrame.
    glm::ivec2 frameSize_{0};
    GLuint targetFbo_ = 0, resolveFbo_ = 0;
    GLuint renderbuffers_[3] = {0, 0, 0}; // target colour, target depth, resolved colour
    // Both stay 0 when shadowMapSize is 0.
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint whiteTexture_ = 0, softDotTexture_ = 0;
    GLuint instanceBuffer_ = 0, dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0, emptyVao_ = 0;
    Program lit_, unlit_, frost_, dissolve_, dynamic_, sky_, depth_;
    // Keyed by serial number and not by address, so a new resource at a reused address is not
    // taken for the old one.
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    // Kept between uploads so their memory is reused; the contents mean nothing once an upload is
    // done.
    std::vector<float> scratchFloats_;
    std::vector<uint32_t> scratchIndices_;
    std::vector<uint8_t> scratchBytes_;
};

} // namespace

// Returns null when Start fails, with the reason in error if one was passed; the half-built device
// is destroyed on the way out. The window's GL context must already be current.
std::unique_ptr<RenderDevice> CreateGLRenderDevice(Window& window, const RenderDeviceSettings& settings, std::string* error) {
    auto device = std::make_unique<GLRenderDevice>(window, settings);
    if (!device->Start(error)) return nullptr;
    return device;
}

} // namespace engine
