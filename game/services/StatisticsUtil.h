// Custom analytics events. Event names are "2020_" + platform + "_" + the event's own name;
// they go to the analytics layer with no parameters.
#pragma once

#include <string>

class StatisticsUtil {
  public:
    static constexpr const char* prefix = "2020_";
    static inline std::string platform = "android";

    static void init() {}
    // Sends "2020_<platform>_<name>" (an empty name sends "2020_<platform>_").
    static void trackEvent(const std::string& name);
};
