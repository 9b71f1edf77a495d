#pragma once
#include <vector>
#include <glm/vec2.hpp>
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"

// A burst of paper pieces over a UI element: they fly out from its centre, tumble, fall and fade,
// on unscaled time. The pieces are made once, at the first burst, and reused.
class UIConfetti : public engine::Behaviour {
public:
    int count = 40;                    // pieces in a burst
    float speed = 900.0f;              // units/s, the fastest start
    float gravity = 1800.0f;           // units/s², downwards
    float lifetime = 1.6f;             // s a piece lives
    float fadeTime = 0.5f;             // s of fading at the end of its life
    glm::vec2 pieceSize{22.0f, 12.0f}; // units
    engine::Asset<engine::Sprite> sprite;   // the pieces' look; plain rectangles when none
    std::vector<engine::Color> colors;      // picked at random per piece; white when empty

    void Update() override;

    void Play();
    bool isPlaying() const { return playing_; }

    void Fields(engine::FieldVisitor& v) override;

private:
    struct Piece {
        engine::Handle<engine::RectTransform> rect;
        engine::Handle<engine::UIImage> image;
        glm::vec2 velocity{0.0f};   // units/s
        float spin = 0.0f;          // degrees/s
    };
    void MakePieces();

    std::vector<Piece> pieces_;
    float age_ = 0.0f;    // s since the burst
    bool playing_ = false;
};
