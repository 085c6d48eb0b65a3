/*
 * Marks the catalogue's object to outlive scene loads; lookups scan linearly and return pointers
 * into characterModels, valid until it changes.
 */
#include "data/character_manager.h"

namespace data {

void CharacterManager::Awake() {
    Singleton<CharacterManager>::Awake();
    engine().DontDestroyOnLoad(object());
}

const ModelRef* CharacterManager::GetCharacterByName(const std::string& characterName) const {
    for (const ModelRef& model : characterModels)
        if (model.name == characterName) return &model;
    return nullptr;
}

}  // namespace data
