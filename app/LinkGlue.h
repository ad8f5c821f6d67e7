#pragma once
#include <QObject>
#include <cstdint>
#include <span>

#include "app/LinkBridge.h"
#include "pages/framework/ReadBackMap.h"

class ProgressDialog;
class SkinCanvas;
class ImageButton;
class Page;
struct PageScale;
class QWidget;
class UnitController;

// Carries the link's events to the window: reported values to the pages (and on, for the window's
// own controls), the progress of long jobs to the progress box, the link's state to its button,
// finished jobs to the pages. Starts and stops the link, the pages first ending what must not
// outlive it. Tells whether the unit can take edits: from the load of its values until the link
// is lost or stopped. On a preset file's values the button names the file mode and goes to the unit.
class LinkGlue : public QObject {
  Q_OBJECT

 public:
  // The pages by page index, filled in once the page host has made them.
  LinkGlue(UnitController& link, std::span<Page* const> pages);

  // The progress box, owned by the window.
  void createProgress(QWidget& window);
  // The button that shows the link's state and stops or starts it.
  void createLinkStateButton(QWidget& window, SkinCanvas& background);
  void layOut(const PageScale& scale);
  // Rewrites the link state in the current language, keeping its meaning.
  void refreshTexts();

  // Whether the link goes to a preset file's values rather than a unit.
  void setEditingFile(bool editingFile);
  bool isEditable() const { return m_editable; }

  void startLink();
  // Stops the link once the pages have ended on the unit what must not outlive it.
  void stopLinkAfterPages();

  LinkBridge& bridge() { return m_bridge; }
  ImageButton& linkStateButton() { return *m_linkState; }
  ProgressDialog& progress() { return *m_progress; }
  // How many times the unit's settings have been loaded into the pages.
  int settingsLoads() const { return m_settingsLoads; }
  // Shows a value on its control as a reported one is shown; writes nothing.
  void showValue(int id, std::int32_t value);
  // The index of the page that shows the id, or -1.
  int pageShowing(int id) const;

 signals:
  // The unit reported a value, after the pages have shown it.
  void paramReported(int id, std::int32_t value);
  // A value was shown on the pages, reported or restored: for the window's own controls.
  void valueShown(int id, std::int32_t value);
  void settingsLoaded();
  // The unit (or the file's values) began or ceased to take edits.
  void editableChanged(bool editable);
  // The link button was clicked while a preset file is edited.
  void unitAsked();

 private:
  void connectBridge();
  void onLinkState(LinkState state);
  void onParam(int id, std::int32_t code);
  void toggleLink();
  void setEditable(bool editable);
  // The button's text for the link's state, or the file mode's.
  void showLinkState(LinkState state);

  UnitController& m_link;
  std::span<Page* const> m_pages;
  ReadBackMap m_readBack;  // the page control of every reported id
  LinkBridge m_bridge{m_link};
  ImageButton* m_linkState = nullptr;
  ProgressDialog* m_progress = nullptr;
  int m_settingsLoads = 0;
  bool m_editable = false;
  bool m_editingFile = false;
};
