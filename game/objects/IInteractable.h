#pragma once

class Player;

// Something the fighter uses by walking into its trigger (a weapon pick-up).
class IInteractable {
public:
    virtual ~IInteractable() = default;

    virtual bool isDone() const = 0;       // used up: further contacts do nothing
    // Without a player nothing can be taken: false.
    virtual bool Interact() = 0;
    // True when this contact used it; false once it is used up.
    virtual bool Interact(Player& player) = 0;
};
