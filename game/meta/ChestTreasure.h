#pragma once
#include <string>
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Sprite.h"

// An ordinary prize of the chest room: a pile of rubies.
struct ChestTreasure {
    std::string treasureName;              // descriptive only
    engine::Asset<engine::Sprite> icon;
    int count = 0;                         // rubies

    void Fields(engine::FieldVisitor& v) {
        v.Field("treasureName", treasureName);
        v.Field("icon", icon);
        v.Field("count", count, 0, 100000);
    }
};
