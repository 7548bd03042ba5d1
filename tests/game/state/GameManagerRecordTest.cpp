// The game manager record: one per process, created with both menu flags set, reset between
// tests; the button refresh does nothing while no in-game display is registered.
#include <gtest/gtest.h>

#include "game/state/GameManager.h"

TEST(GameManagerRecord, CreatedOnFirstUseWithBothFlagsAndZeroValues) {
    GameManager::reset();
    GameManager& gm = GameManager::instance();
    EXPECT_EQ(&gm, &GameManager::instance());
    EXPECT_TRUE(gm.gameWorld);
    EXPECT_TRUE(gm.backWorldScen);
    EXPECT_EQ(gm.totoalDistance, 0);
    EXPECT_EQ(gm.startTime, 0);
    EXPECT_FALSE(gm.aviatorManager);
    EXPECT_EQ(GameManager::currentSpeed, 0);
    EXPECT_EQ(GameManager::scoreSumMax, 0);
}

TEST(GameManagerRecord, ResetClearsInstanceAndClassWideValues) {
    GameManager::instance().gameWorld = false;
    GameManager::instance().totoalDistance = 12;
    GameManager::bestSpeed = 140;
    GameManager::averageSpeed = 120;
    GameManager::reset();
    EXPECT_TRUE(GameManager::instance().gameWorld);
    EXPECT_EQ(GameManager::instance().totoalDistance, 0);
    EXPECT_EQ(GameManager::bestSpeed, 0);
    EXPECT_EQ(GameManager::averageSpeed, 0);
}

TEST(GameManagerRecord, RefreshWithoutADisplayDoesNothing) {
    GameManager::reset();
    GameManager::instance().refreshUIController();
    EXPECT_FALSE(GameManager::gameUIScript);
}
