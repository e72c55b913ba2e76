// Analytics start-up: the dependency check, then the collection switch.
#include "consent/analytics_starter.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "services/services.hpp"

namespace qm {

void AnalyticsStarter::describe(TypeBuilder<AnalyticsStarter>& t) {
    t.field(QM_MEMBER(AnalyticsStarter, dependencyStatus))
        .op(QM_MEMBER(AnalyticsStarter, InitializeAnalytics));
}
QM_REGISTER(AnalyticsStarter);

void AnalyticsStarter::start() {
    // NOTE: the check completes on a worker thread; its result is posted to the main loop and
    // dropped there if this component is gone, so a worker never touches a freed object.
    std::shared_ptr<MainLoopQueue> queue = engine().mainLoopQueue();
    Ref<AnalyticsStarter> self(this);
    Services::of(engine()).analytics().checkAndFixDependencies([queue, self](DependencyStatus status) {
        queue->postTo<AnalyticsStarter>(self, [status](AnalyticsStarter& starter) {
            starter.dependencyStatus = status;
            if (status == DependencyStatus::Available)
                starter.InitializeAnalytics();
            else
                debugLog("Could not resolve all analytics dependencies: " +
                         std::string(dependencyStatusName(status)));
        });
    });
}

void AnalyticsStarter::InitializeAnalytics() {
    Services::of(engine()).analytics().setCollectionEnabled(true);
}

}  // namespace qm
