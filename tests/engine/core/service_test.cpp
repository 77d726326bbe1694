/*
 * Shows that a ScopedService replaces the installed service for one block and then brings the
 * earlier instance back: ticks reads 1, then 0, then 1 again.
 */
#include "engine/core/service.h"

#include <gtest/gtest.h>

namespace {
struct Clockwork {
    int ticks = 0;
};
}  // namespace

TEST(Service, ScopedServicePutsBackWhatWasInstalledBefore) {
    engine::Service<Clockwork>::Emplace().ticks = 1;
    {
        engine::ScopedService<Clockwork> scoped(std::make_unique<Clockwork>());
        EXPECT_EQ(engine::Service<Clockwork>::Get().ticks, 0);
    }
    EXPECT_EQ(engine::Service<Clockwork>::Get().ticks, 1);
    engine::Service<Clockwork>::Uninstall();
    EXPECT_FALSE(engine::Service<Clockwork>::IsInstalled());
}
