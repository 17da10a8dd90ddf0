// The desktop window for a test: made with its dialogs and shown, its temporaries and
// settings file removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "desktop/AppWindow.h"
#include "engine/ListingState.h"
#include "support/QtTestApp.h"

namespace listorama::test {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    std::remove("Listorama.ini");
    form = std::make_unique<AppWindow>(*state);
    form->CreateDialogs();
    form->show();
  }
  void TearDown() override {
    form->DeleteTemporaryFiles();
    const std::string settings = form->SettingsFile();
    form.reset();
    std::remove("Listorama.ini");
    std::remove(settings.c_str());  // the settings folder's, when a test closed the window
  }

  std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
  std::unique_ptr<AppWindow> form;
};

}  // namespace listorama::test
