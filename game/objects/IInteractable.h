#pragma once

class Player;

// Something the fighter uses by walking into its trigger (a weapon pick-up).
class IInteractable {
public:
    virtual ~IInteractable() = default;

    virtual bool isDone() const = 0;       // used up: further contacts do nothing
    virtual void Interact() = 0;
    virtual void Interact(Player& player) = 0;
};
