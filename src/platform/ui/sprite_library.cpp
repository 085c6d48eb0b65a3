#include "platform/ui/sprite_library.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, SpriteDesc, std::less<>>& Table() {
    static std::map<std::string, SpriteDesc, std::less<>> table;
    return table;
}

}  // namespace

void SpriteLibrary::Register(std::string name, SpriteDesc desc) { Table()[std::move(name)] = std::move(desc); }

bool SpriteLibrary::Has(std::string_view name) { return Table().find(name) != Table().end(); }

SpriteDesc SpriteLibrary::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? SpriteDesc{} : it->second;
}

void SpriteLibrary::Clear() { Table().clear(); }

}  // namespace engine
