#include "game/world/VectorOperator.h"

#include <glm/geometric.hpp>

engine::Vec3 VectorOperator::getLocalPosition(const engine::Transform& parent,
                                              const engine::Vec3& wordPosition) {
    const engine::Vec3 d = wordPosition - parent.position();
    return {glm::dot(d, parent.right()), glm::dot(d, parent.up()), glm::dot(d, parent.forward())};
}

engine::Vec3 VectorOperator::getWordPosition(const engine::Transform& parent,
                                             const engine::Vec3& localPosition) {
    return parent.position() + localPosition.x * parent.right() + localPosition.y * parent.up() +
           localPosition.z * parent.forward();
}
