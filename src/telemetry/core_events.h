/*
 * Gathers the event names as text constants. The text is what both sides must agree on, so a
 * changed value breaks the exchange, while a renamed constant affects only this program.
 */
#pragma once

namespace telemetry {

// Event names of the telemetry protocol: "cs_" events go to the server, "sc_" events come back.
struct CoreEvents {
    // The message classes in client_messages.h take their kEvent from these constants.
    static constexpr const char* CS_INIT_SESSION = "cs_init_session";
    static constexpr const char* SC_INIT_SESSION = "sc_init_session";
    static constexpr const char* CS_UPDATE_ACCOUNT = "cs_update_account";
    // Reply names follow no single pattern: this one ends in "_rsp", while "sc_init_session" just
    // swaps the prefix, so do not derive one from its request.
    static constexpr const char* SC_UPDATE_ACCOUNT_RSP = "sc_update_account_rsp";
    static constexpr const char* SC_CLIENT_CONFIG = "sc_client_config";
    // This event and the two after it have no "sc_" counterpart in the list.
    static constexpr const char* CS_LEVEL_LOG = "cs_level_log";
    static constexpr const char* CS_INAPP_LOG = "cs_inapp_log";
    static constexpr const char* CS_RESOURCE_LOG = "cs_resource_log";
    static constexpr const char* CS_AD_LOG = "cs_ad_log";
    static constexpr const char* SC_AD_LOG = "sc_ad_log";
    static constexpr const char* CS_SESSION_MODE_LOG = "cs_session_mode_log";
    static constexpr const char* SC_SESSION_MODE_LOG = "sc_session_mode_log";
    static constexpr const char* CS_UPDATE_AD_LOG = "cs_update_ad_log";
    static constexpr const char* SC_UPDATE_AD_LOG = "sc_update_ad_log";
    static constexpr const char* CS_LOAD_GAME_LOG = "cs_load_game_log";
    static constexpr const char* SC_LOAD_GAME_LOG = "sc_load_game_log";
    static constexpr const char* CS_FORCE_UPDATE_VERSION = "cs_force_update_version";
    static constexpr const char* SC_FORCE_UPDATE_VERSION = "sc_force_update_version";
    static constexpr const char* CS_FORCE_CLOSE = "cs_force_close";
    static constexpr const char* SC_FORCE_CLOSE = "sc_force_close";
    // Here the roles turn round: the server asks and the client's answer has the "_rsp" ending.
    static constexpr const char* SC_SUBSCRIBE_TOPIC = "sc_subscribe_topic";
    static constexpr const char* CS_SUBSCRIBE_TOPIC_RSP = "cs_subscribe_topic_rsp";
};

}  // namespace telemetry
