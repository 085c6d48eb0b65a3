/*
 * Adds commands that press a bound button, move the game's clock and change the ad setup, each
 * replying with the resulting value so a script can check it without asking for the full state.
 */
#include "app/driver.h"
#include "app/state.h"
#include "platform/core/engine.h"
#include "platform/device/local_clock.h"
#include "platform/sdk/mediation_config.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/ui_system.h"

namespace app {

void RegisterExtraCommands(Driver& driver, engine::Engine& engine) {
    driver.Register("press", [&engine](const nlohmann::json& c, nlohmann::json& reply) {
        const std::string button = Driver::String(c, "button");
        if (!engine::UiSystem::Of(engine).Press(button)) throw DriverError("no active button is bound to " + button);
        reply["pressed"] = button;
    });
    driver.Register("clock", [&engine](const nlohmann::json& c, nlohmann::json& reply) {
        engine::LocalClock& clock = engine::LocalClock::Get(engine);
        // "date" wins when both fields are present; "days" is then not read.
        if (c.contains("date")) {
            if (!clock.SetDate(Driver::String(c, "date"))) throw DriverError("date must be a real YYYY-MM-DD");
        } else if (c.contains("days")) {
            double d = Driver::Number(c, "days");
            // Casting to an integer and back exposes a fraction: 1.5 becomes 1 and is refused,
            // while -3 passes. The || keeps ShiftDays from running on a refused number.
            if (d != static_cast<double>(static_cast<long long>(d)) || !clock.ShiftDays(static_cast<long long>(d)))
                throw DriverError("days must be a whole number within the calendar");
        } else {
            throw DriverError("clock needs \"date\" or \"days\"");
        }
        reply["now"] = clock.Now().ToIso();
    });
    driver.Register("ads", [&engine](const nlohmann::json& c, nlohmann::json& reply) {
        std::string error;
        auto change = engine::MediationChange::FromJson(c, error);
        // The whole change is parsed before Configure runs, so a bad command leaves the ad setup
        // as it was.
        if (!change) throw DriverError(error);
        engine::MediationSdk::Get(engine).Configure(*change);
        reply["ads"] = engine::MediationSdk::Get(engine).ToJson();
    });
}

}  // namespace app
