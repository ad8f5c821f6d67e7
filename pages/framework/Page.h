#pragma once
#include <cstdint>

#include <QWidget>

#include "link/LinkJobs.h"
#include "pages/framework/ParamBindings.h"
#include "platform/SkinCanvas.h"

class EditHistory;
enum class GraphAnimation;

// The main window's master level controls, in the order of their knobs.
enum MasterLevel { MASTER_MUSIC, MASTER_MIC, MASTER_EFFECT };

// An editing page of the main window: a child window over the page area that shows the main window's
// background under its controls, which paint themselves.
class Page : public QWidget {
  Q_OBJECT

 public:
  explicit Page(QWidget* parent);

  // The main window's background, lent to the page and its controls; lays the page out.
  void setBackground(SkinCanvas* background);
  // Creates the page's controls on the first pass that finds the background, moves them later.
  // Hidden pages get no resize events, so the main window calls this after placing a page.
  virtual void layOut();

  // Every parameter the unit reports that this page shows, bound by id to the control that shows it.
  const ParamBindings& bindings() const { return m_bindings; }
  // Rewrites every text of the page in the current language.
  virtual void retranslate() {}
  // The highest a master level control may go (percent); the system page holds the limits.
  virtual double levelLimit(MasterLevel master) const;
  // A job queued with the link has ended.
  virtual void jobFinished(LinkJob /*job*/) {}
  // The link is about to stop: ends on the unit what must not outlive it (WriteBeforeStop).
  virtual void endBeforeLinkStops() {}
  // How the page's response graphs pulse.
  virtual void setAnimation(GraphAnimation /*animation*/) {}
  // Whether the page's controls take edits: not while there is no unit (nor preset file) to write
  // them to. By default the whole page follows.
  virtual void setEditable(bool editable) { setEnabled(editable); }
  // Where the page records the user's edits; none records nothing.
  void setEditHistory(EditHistory* history) { m_editHistory = history; }

 signals:
  // The user chose another language: every text of the window is to be rewritten, at once.
  void languageChanged();
  // A master level limit changed: the master levels are to be brought within it.
  void levelLimitsChanged();

 protected:
  // Draws what the page shows over its background, in the top-level window's coordinates, before
  // its controls paint themselves; by default nothing.
  virtual void paintControls(QPainter& /*painter*/) {}
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  SkinCanvas* m_background = nullptr;
  EditHistory* m_editHistory = nullptr;
  ParamBindings m_bindings;
};
