// Frame conversions between world points and a placed object's own axes, with the object's
// scale ignored (local coordinates stay in world units). The following camera keeps its offset
// from the aviator in these coordinates so the offset can turn with the aviator.
#pragma once

#include "engine/core/Transform.h"

class VectorOperator {
  public:
    // (d · right, d · up, d · forward) with d = wordPosition − parent's world position.
    static engine::Vec3 getLocalPosition(const engine::Transform& parent,
                                         const engine::Vec3& wordPosition);
    // parent's world position + x × right + y × up + z × forward.
    static engine::Vec3 getWordPosition(const engine::Transform& parent,
                                        const engine::Vec3& localPosition);
};
