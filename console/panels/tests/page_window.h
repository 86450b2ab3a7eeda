// The hardware test window with the panel pages over the recording fakes:
// the fixture of the panel page tests that run offscreen.
#pragma once
#include "instruments/testing/fake_window.h"
#include "panels/factory.h"

namespace panels::testing {

class PageWindowTest : public instruments::testing::FakeWindowTest {
 protected:
  PageWindowTest() : FakeWindowTest("/opt/sim", MakePanelPage) {}
};

}  // namespace panels::testing
