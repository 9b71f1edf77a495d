/*
 * Throws a burst of small images from the element's centre and moves them by hand each frame until
 * their lifetime ends. Play resets every piece and the clock, Update integrates the motion and
 * fades, then hides the pieces for the next Play. A Play during a burst restarts it.
 */
#include "game/ui/UIConfetti.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

STEELWIND_COMPONENT(UIConfetti);

void UIConfetti::Play() {
    // The count, size and sprite are read only here, so changing them after the first burst has no
    // effect.
    if (pieces_.empty()) MakePieces();
    for (Piece& piece : pieces_) {
        if (!piece.rect) continue;
        const float angle = Random::Range(0.35f, 2.8f);   // radians: up and out, rarely straight down
        piece.velocity = glm::vec2(std::cos(angle), std::sin(angle)) * speed * Random::Range(0.35f, 1.0f);
        piece.spin = Random::Range(-720.0f, 720.0f);
        piece.rect->anchoredPosition = glm::vec2(0.0f);
        piece.rect->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, Random::Range(0.0f, 360.0f)));
        piece.rect->gameObject()->SetActive(true);
        if (piece.image) {
            // The whole colour is replaced, which also undoes the zero alpha left by the previous
            // burst.
            piece.image->color = colors.empty() ? Color::White() : colors[static_cast<size_t>(Random::Range(0, static_cast<int>(colors.size())))];
        }
    }
    age_ = 0.0f;
    playing_ = true;
}

void UIConfetti::Update() {
    if (!playing_) return;
    const float dt = Time::unscaledDeltaTime;
    age_ += dt;
    // With the default times a piece is opaque until 1.1 s, at half alpha at 1.35 s and gone at
    // 1.6 s.
    const float alpha = std::clamp((lifetime - age_) / fadeTime, 0.0f, 1.0f);
    for (Piece& piece : pieces_) {
        if (!piece.rect) continue;
        piece.velocity.y -= gravity * dt;
        // A 0.02 s frame keeps 97% of the velocity; the clamp stops a frame longer than 2/3 s from
        // reversing it.
        piece.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);   // the air slows the paper
        piece.rect->anchoredPosition += piece.velocity * dt;
        Transform* t = piece.rect->transform();
        t->SetLocalEulerAngles(t->localEulerAngles() + glm::vec3(0.0f, 0.0f, piece.spin * dt));
        if (piece.image) piece.image->color.a = alpha;
    }
    if (age_ < lifetime) return;
    playing_ = false;
    for (Piece& piece : pieces_)
        if (piece.rect) piece.rect->gameObject()->SetActive(false);
}

void UIConfetti::MakePieces() {
    // A negative count would turn into a huge size_t, hence the clamp.
    pieces_.reserve(static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Piece");
        go->transform()->SetParent(transform(), false);
        auto* rect = RectTransform::Ensure(go);
        rect->sizeDelta = pieceSize;
        auto* image = go->AddComponent<UIImage>();
        image->sprite = sprite;
        // Pieces fly over other controls and must not catch their taps.
        image->raycastTarget = false;
        go->SetActive(false);
        pieces_.push_back({rect, image});
    }
}

void UIConfetti::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("gravity", gravity);
    v.Field("lifetime", lifetime);
    v.Field("fadeTime", fadeTime);
    v.Field("pieceSize", pieceSize);
    v.Field("sprite", sprite);
    v.Field("colors", colors);
}
