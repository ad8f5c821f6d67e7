#pragma once
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "equaliser/BandSetting.h"
#include "link/protocol/ParamCodes.h"
#include "pages/framework/Page.h"
#include "pages/framework/ParamIds.h"
#include "controls/ResponseGraph.h"

class BandModel;
class QObject;
class BandCell;
class SkinLabel;
class ResponseGraph;
class SkinCanvas;
class QPainter;
class QWidget;

// One equaliser of a page: its band cells with their row labels and its response graph. Band b
// writes base + 4·b + field (fields: type, frequency, gain, Q) for every written base and shows
// readBackBase + 4·b + field. The bypass button writes and shows the equaliser's on/off switches.
struct EqualiserSpec {
  int bandCount;
  // What its controls' object names start with: "<name>Cell3", "<name>RowLabel0", "<name>Graph".
  QString name;
  GraphAnimation initialAnimation;
  std::vector<int> writtenBases;  // left first
  int readBackBase;
  std::vector<double> resetFrequencies;
  ParamIds eqOn;
  // The frequencies the graph's low-pass point may take, where they are not the graph's own.
  double lowPassMin = 0;
  double lowPassMax = 0;
  // The highest frequency of the graph's high-pass point, where it is not the graph's own.
  double highPassMax = 0;
  // A page without a low-pass filter switches the graph's low-pass point off.
  bool lowPassPoint = true;
  // A title above the graph naming the group (an interface text), on pages with more than one.
  int titleText = -1;
};

// Where the output pages' reset puts their eight bands.
inline const std::vector<double> OUTPUT_RESET_FREQUENCIES = {20.9, 43.4, 99, 250, 618, 1500, 3560, 7850};

class EqualiserGroup {
 public:
  // How the group's page writes a parameter and sees its filter corners move.
  struct PageHooks {
    std::function<void(int id, std::int32_t value)> write;
    std::function<void(int filter, double frequency)> filterDragged;
  };

  EqualiserGroup(EqualiserSpec spec, PageHooks page);
  EqualiserGroup(EqualiserGroup&&) noexcept;
  ~EqualiserGroup();

  const EqualiserSpec& spec() const { return m_spec; }
  bool isBuilt() const { return m_graph != nullptr; }

  // The row labels and cells from (x, y) at size scale s; returns the cells' right edge and bottom.
  int layOutCells(QWidget* parent, SkinCanvas* background, int x, int y, double s, int& bottom);
  // The graph in the area, under the group's title if it has one (at size scale s).
  void placeGraph(QWidget* parent, SkinCanvas* background, const QRect& area, double s);

  // Binds every band field the group shows to its band.
  void bindBands(ParamBindings& bindings);
  // The equaliser's on/off switch as the unit holds it.
  void showEqOn(std::int32_t code);
  bool isEqOn() const { return m_eqOn; }

  // Every band flat at its reset frequency, Q 1, each written (gain, frequency, Q).
  void resetBands();
  // Every band set to its new codes (by BandField); each field whose code differs from the one the
  // unit holds is written to every block, as a reset writes it, the others are not.
  void applyBands(std::span<const BandCodes> onUnit, std::span<const BandCodes> codes);
  void toggleBypass();
  // The row labels from the first of four consecutive texts, and the title; the cells, their boxes
  // and the graph are named after them.
  void setLabelTexts(int firstRowText);

  // The band that its cell and the graph show.
  BandModel& bandModel(int band) { return *m_bands[static_cast<std::size_t>(band)]; }
  const BandModel& bandModel(int band) const { return *m_bands[static_cast<std::size_t>(band)]; }
  BandCell& cell(int band) { return *m_cells[static_cast<std::size_t>(band)]; }
  const BandCell& cell(int band) const { return *m_cells[static_cast<std::size_t>(band)]; }
  ResponseGraph& graph() { return *m_graph; }
  const ResponseGraph& graph() const { return *m_graph; }
  // The title above the graph, on pages with more than one group; null elsewhere.
  const SkinLabel* title() const { return m_title; }

 private:
  void onCellChanged(int band, int cellField, double value);
  void nameControls();
  // A band's field written to every copy.
  void writeBand(int band, BandField field, std::int32_t code) const;
  // A cell asks for any value, which the band puts onto its scale; the graph drags along the scales
  // and back to the value the band held when the drag began, which the band takes as it is.
  enum class BandSource { Cell, Graph };
  // A value the user set on a band; every code that changes with it (a shelf's gain with its type)
  // is written, the others are not.
  void setBand(int band, BandField field, double value, BandSource source);
  static BandCodes codesOf(const BandModel& model);

  EqualiserSpec m_spec;
  PageHooks m_page;
  std::vector<std::unique_ptr<BandModel>> m_bands;
  std::vector<BandCell*> m_cells;
  std::vector<SkinLabel*> m_rowLabels;
  SkinLabel* m_title = nullptr;
  ResponseGraph* m_graph = nullptr;
  bool m_eqOn = true;
};
