#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/FilterReportDialog.h"
#include "app/MeasurementFitDialog.h"

class EqualiserGroup;
class Page;
class QAction;
class QDialog;
class ResponseGraph;
class QWidget;
class UnitController;
struct UiText;

// Equaliser filters as text, from the context menu of every equaliser's graph, or dropped on it. An
// import is read and put on the group's channel as the command-line tool does it; a refused file is
// told and changes nothing; otherwise the report waits in a dialog while the graph overlays the
// filters as written, and "Apply" sets the bands. An export writes the channel's bands as filter text.
// A fit to measurements, from the same menu, sets the bands the fit dialog found when it is applied.
class EqualiserFilterFiles : public QObject {
 public:
  enum class FileUse { Import, Export };

  EqualiserFilterFiles(QWidget& window, UnitController& link) : m_window(window), m_link(link) {}

  // "Import filters...", "Export filters..." and "Fit to measurement..." on the graph of each
  // equaliser of the pages, and an import of a file dropped on one. Drops reach the window; this takes
  // those on a graph before the window's earlier filters see them, and leaves preset files (*.vor) to
  // them wherever they land.
  void offerOn(std::span<Page* const> pages);
  // Rewrites the menu entries in the current language.
  void refreshTexts();
  void importInto(EqualiserGroup& group);
  void exportFrom(EqualiserGroup& group);
  void fitTo(EqualiserGroup& group);

  // Chooses the file in place of the file dialogs; an empty path chooses none.
  void setFileChooser(std::function<QString(FileUse)> choose) { m_choose = std::move(choose); }
  // The report of the import waiting for "Apply" or "Cancel"; null when none is.
  FilterReportDialog* openReport() const { return m_report; }
  // The fit waiting for "Apply" or "Cancel"; null when none is.
  MeasurementFitDialog* openFit() const { return m_fit; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void importFile(EqualiserGroup& group, const std::string& path);
  // A dialog of an import or a fit is open: the bands wait for it.
  bool waiting() const { return m_report || m_fit; }
  // The group whose graph lies under a point of the window; null for none.
  EqualiserGroup* groupAt(const QPoint& windowPoint) const;
  QString chooseFile(FileUse use, const QString& suggested) const;
  void placeAbove(QDialog& dialog, const ResponseGraph& graph) const;

  QWidget& m_window;
  UnitController& m_link;
  std::function<QString(FileUse)> m_choose;
  QPointer<FilterReportDialog> m_report;
  QPointer<MeasurementFitDialog> m_fit;
  std::vector<std::pair<QPointer<QAction>, const UiText*>> m_actions;
  std::vector<std::pair<const ResponseGraph*, EqualiserGroup*>> m_graphs;
};
