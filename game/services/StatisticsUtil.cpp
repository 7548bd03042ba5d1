/*
 * Builds the full event name: "start" goes out as "2020_android_start" by default.
 */
#include "game/services/StatisticsUtil.h"

#include "game/services/ServiceLayers.h"

void StatisticsUtil::trackEvent(const std::string& name) {
    services::sendAnalyticsEvent(std::string(prefix) + platform + "_" + name);
}
