#pragma once
// The character (skin) catalogue for the whole run: one model per skin, in skin index order.
// Wakes in the loading scene and survives every scene load.
#include <string>
#include <vector>

#include "data/model_ref.h"
#include "data/singleton.h"

namespace data {

class CharacterManager : public Singleton<CharacterManager> {
public:
    std::vector<ModelRef> characterModels;  // scene setting, skin index order

    void Awake() override;

    int GetTotalSkins() const { return static_cast<int>(characterModels.size()); }
    // The first model whose object name is exactly `characterName`; null when none is.
    const ModelRef* GetCharacterByName(const std::string& characterName) const;
    const std::vector<ModelRef>& GetListCharacter() const { return characterModels; }
};

}  // namespace data
