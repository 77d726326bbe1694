/*
 * Gives each ad status a fixed upper-case name. The returned views point at string literals, so
 * they stay valid for the whole run.
 */
#include "game/sdk/korvo_ad_types.h"

namespace game::sdk {

std::string_view ToString(KorvoIntersitialStatus status) {
    switch (status) {
        case KorvoIntersitialStatus::SHOW:
            return "SHOW";
        case KorvoIntersitialStatus::FAIL:
            return "FAIL";
        case KorvoIntersitialStatus::CLOSE:
            return "CLOSE";
    }
    // Reached only by a number cast to the enumeration that matches no case.
    return "?";
}

std::string_view ToString(KorvoVideoStatus status) {
    switch (status) {
        case KorvoVideoStatus::SUCCESS:
            return "SUCCESS";
        case KorvoVideoStatus::FAIL:
            return "FAIL";
        case KorvoVideoStatus::CANCEL:
            return "CANCEL";
        case KorvoVideoStatus::SHOW:
            return "SHOW";
        case KorvoVideoStatus::CLOSE:
            return "CLOSE";
    }
    return "?";
}

}  // namespace game::sdk
