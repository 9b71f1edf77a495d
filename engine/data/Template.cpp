/*
 * Destroys a template's objects along with it, if the root still exists.
 */
#include "engine/data/Template.h"

#include "engine/core/Objects.h"

namespace engine {

Template::~Template() {
    if (GameObject* go = root_.get()) DestroyImmediate(go);
}

} // namespace engine
