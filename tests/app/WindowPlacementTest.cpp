// The main window's place and size, kept between runs in a settings file of a temporary folder.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Set before anything reads settings: the settings' folder is fixed on first use.
const fs::path CONFIG = fs::temp_directory_path() / ("zeltra-placement-test-" + std::to_string(getpid()));
// A namespace-scope constant is set up before main runs, so the variable is in place before any
// settings are read. The process id keeps parallel runs apart, and SetUp asserts that the call
// worked.
const bool CONFIG_SET = setenv("XDG_CONFIG_HOME", CONFIG.c_str(), 1) == 0;

class WindowPlacementTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CONFIG_SET);
    // Starting from no folder keeps one test's saved placement out of the next.
    fs::remove_all(CONFIG);
  }
  void TearDown() override { fs::remove_all(CONFIG); }

  static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static void writeSaved(const QVariant& geometry) {
    // Writes straight into the file Save is expected to use, to plant values Save would never
    // write.
    QSettings settings(QString::fromStdString((CONFIG / "zeltra" / "zeltra.conf").string()), QSettings::IniFormat);
    settings.setValue("window/geometry", geometry);
  }
};

TEST_F(WindowPlacementTest, PlaceAndSizeComeBackInTheNextRun) {
  // Offset from the available area's corner, so the rectangle lies on a screen.
  const QRect saved(screen().topLeft() + QPoint(40, 30), QSize(500, 400));
  {
    // Destroyed at the end of the block, as at the end of a run, before Restore reads the file.
    QWidget window;
    window.setGeometry(saved);
    WindowPlacement::Save(window);
  }
  EXPECT_TRUE(fs::exists(CONFIG / "zeltra" / "zeltra.conf")) << "in the user's zeltra folder";
  QWidget next;
  next.setGeometry(0, 0, 1024, 720);
  ASSERT_TRUE(WindowPlacement::Restore(next));
  EXPECT_EQ(next.geometry(), saved);
  EXPECT_FALSE(next.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlacementTest, MaximisedWindowComesBackMaximisedOverItsNormalPlace) {
  QWidget window;
  window.setGeometry(screen().left() + 10, screen().top() + 10, 400, 300);
  // The normal geometry is set before maximising. Restore must bring back the maximised state and
  // keep 400 by 300 as the normal size.
  window.showMaximized();
  WindowPlacement::Save(window);
  QWidget next;
  ASSERT_TRUE(WindowPlacement::Restore(next));
  EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(next.geometry().size(), QSize(400, 300));
}

TEST_F(WindowPlacementTest, PlaceNoScreenShowsIsNotTaken) {
  const QRect area = screen();
  const struct {
    const char* name;
    QVariant saved;
  } cases[] = {
      {"right of every screen", QRect(area.right() + 100, area.top(), 500, 400)},
      {"below every screen", QRect(area.left(), area.bottom() + 100, 500, 400)},
      {"only its bottom on a screen: no band to move it by", QRect(area.left(), area.top() - 390, 500, 400)},
      {"an empty size", QRect(area.left(), area.top(), 0, 0)},
      {"not a rectangle", QVariant(QStringLiteral("garbage"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeSaved(c.saved);
    QWidget window;
    window.setGeometry(0, 0, 1024, 720);
    EXPECT_FALSE(WindowPlacement::Restore(window));
    // A rejected placement must leave the widget's geometry untouched.
    EXPECT_EQ(window.geometry(), QRect(0, 0, 1024, 720)) << "the design place stays";
  }
  // The folder is removed, so the last check runs with no settings file at all.
  fs::remove_all(CONFIG);
  QWidget window;
  EXPECT_FALSE(WindowPlacement::Restore(window)) << "no settings at all";
}

}  // namespace
