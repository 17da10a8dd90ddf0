// The window's printing: Page Setup's Print Background Colour is kept in the settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "AppTestSupport.h"
#include "app/SDIAppForm.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

class PrintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    std::remove("Listorama.ini");
    form = std::make_unique<TSDIAppForm>(*state);
    form->CreateDialogs();
    form->show();
  }
  void TearDown() override {
    form->DeleteTemporaryFiles();
    const std::string settings = form->SettingsFile();
    form.reset();
    std::remove("Listorama.ini");
    std::remove(settings.c_str());
  }

  std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
  std::unique_ptr<TSDIAppForm> form;
};

TEST_F(PrintWindowTest, PrintBackgroundColourIsKeptInTheSettings) {
  EXPECT_FALSE(form->Printing().PrintBackground());
  form->Printing().SetPrintBackground(true);
  form->close();
  std::ostringstream text;
  text << std::ifstream(form->SettingsFile(), std::ios::binary).rdbuf();
  EXPECT_NE(text.str().find("alllines 0\r\nprintbackground true\r\n"), std::string::npos)
      << text.str();
  auto state2 = std::make_unique<ListingState>();
  TSDIAppForm next(*state2);
  EXPECT_TRUE(next.Printing().PrintBackground());
  next.DeleteTemporaryFiles();
}

}  // namespace
}  // namespace listorama::test
