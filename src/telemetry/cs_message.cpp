/*
 * Stamps a message with the client time when it is constructed and passes it to the NetManager
 * singleton under its event name.
 */
#include "telemetry/cs_message.h"

#include "telemetry/client_time.h"
#include "telemetry/net_manager.h"

namespace telemetry {

CSMessage::CSMessage() : clientTime(telemetry::ClientTimeNow()) {}

void CSMessage::Send(bool isImportant) const {
    NetManager::Instance().Send(GetEvent(), *this, isImportant);
}

}  // namespace telemetry
