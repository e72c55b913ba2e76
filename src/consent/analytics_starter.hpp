// AnalyticsStarter: at start it asks the analytics service to check what it needs on the
// device, and switches collection on when everything is available.
#pragma once
#include "platform/component.hpp"
#include "services/analytics.hpp"

namespace qm {

class AnalyticsStarter : public Component {
    QM_COMPONENT(AnalyticsStarter)
public:
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    void start() override;
    void InitializeAnalytics();
};

}  // namespace qm
