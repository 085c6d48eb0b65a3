/*
 * Gathers the progress store's key texts in one place; changing one leaves values saved under the
 * old text out of reach.
 */
#pragma once

namespace data {

// Keys of the progress store.
class StringConstants {
public:
    static constexpr const char* KeyUserData = "key_user_data";
    static constexpr const char* KeyRewardData = "key_reward_data";
    static constexpr const char* KeyGameResult = "key_game_result";
    static constexpr const char* KeyMusic = "key_music";
    static constexpr const char* KeySound = "key_sound";
};

}  // namespace data
