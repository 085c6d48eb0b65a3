/*
 * Keeps sprite descriptions in a table by name, held in the engine's state; looking up an unknown
 * name adds no entry.
 */
#include "platform/ui/sprite_library.h"

#include "platform/core/engine.h"

namespace engine {

SpriteLibrary& SpriteLibrary::Get(Engine& engine) {
    return engine.State<SpriteLibrary>();
}

void SpriteLibrary::Register(std::string name, SpriteDesc desc) {
    table_[std::move(name)] = std::move(desc);
}

bool SpriteLibrary::Has(std::string_view name) const {
    return table_.find(name) != table_.end();
}

SpriteDesc SpriteLibrary::Find(std::string_view name) const {
    auto it = table_.find(name);
    // Returned by value, so a later Register or Clear leaves the caller's description intact.
    return it == table_.end() ? SpriteDesc{} : it->second;
}

void SpriteLibrary::Clear() {
    table_.clear();
}

}  // namespace engine
