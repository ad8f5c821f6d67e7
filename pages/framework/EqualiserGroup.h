#pragma once
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "pages/framework/CPage.h"

class BandModel;
class CEQ_Vor0;
class Cvor_CStatic;
class CVor_Scope;
class CMemDcClass;
class QPainter;
class QWidget;

// One equaliser of a page: its band cells with their row labels and its response graph. The bands
// are the page's channels firstChannel .. firstChannel + bandCount − 1 (fields: type, frequency,
// gain, Q); band b writes base + 4·b + field for every written base and is read back from
// readBackBase + 4·b + field.
struct EqualiserSpec {
  int bandCount;
  int firstChannel;
  int cellIdFirst;
  int rowLabelIdFirst;
  int graphId;
  int initialAnimation;  // a CVor_Scope::Animation
  std::vector<int> writtenBases;  // left first
  int readBackBase;
  std::vector<double> resetFrequencies;
  int eqOnChannel;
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
  // How the group's page writes a channel and sees its filter corners move.
  struct Page {
    std::function<void(int channel, int field)> sendParam;
    std::function<void(int channel, int field, std::int32_t value)> sendValue;
    std::function<void(int filter)> filterDragged;
  };

  EqualiserGroup(EqualiserSpec spec, Page page);
  EqualiserGroup(EqualiserGroup&&) noexcept;
  ~EqualiserGroup();

  const EqualiserSpec& Spec() const { return m_spec; }
  bool Owns(int channel) const { return channel >= m_spec.firstChannel && channel < m_spec.firstChannel + m_spec.bandCount; }
  bool IsBuilt() const { return m_graph != nullptr; }

  // The row labels and cells from (x, y) at size scale s; returns the cells' right edge and bottom.
  int LayOutCells(QWidget* parent, CMemDcClass* background, int x, int y, double s, int& bottom);
  // The graph in the area, under the group's title if it has one (at size scale s).
  void PlaceGraph(QWidget* parent, CMemDcClass* background, const QRect& area, double s);

  std::int32_t ControlValue(int channel, int field) const;
  void ApplyParam(int channel, int field, std::int32_t code);
  void SendBand(int band, int field, std::int32_t value, const std::function<void(int id, std::int32_t value)>& write) const;
  // The group's read-back ids with the channel and field each stands for.
  void AddReadBackBindings(std::vector<CPage::ReadBackBinding>& bindings) const;

  // Every band flat at its reset frequency, Q 1, each written (gain, frequency, Q). The reset
  // frequencies are written as they are, also where the cells and graph show their nearest step.
  void ResetBands();
  void ToggleBypass();
  // The row labels from the first of four consecutive texts, and the title; the cells, their boxes
  // and the graph are named after them.
  void SetLabelTexts(int firstRowText);

  // The band that its cell and the graph show.
  BandModel& Band(int band) { return *m_bands[static_cast<std::size_t>(band)]; }
  const BandModel& Band(int band) const { return *m_bands[static_cast<std::size_t>(band)]; }
  CEQ_Vor0& Cell(int band) { return *m_cells[static_cast<std::size_t>(band)]; }
  const CEQ_Vor0& Cell(int band) const { return *m_cells[static_cast<std::size_t>(band)]; }
  CVor_Scope& Graph() { return *m_graph; }
  const CVor_Scope& Graph() const { return *m_graph; }
  // The title above the graph, on pages with more than one group; null elsewhere.
  const Cvor_CStatic* Title() const { return m_title; }
  // Composition order: the graph first, then (after the page's knobs) the cells and row labels.
  void PaintGraph(QPainter& painter) const;
  void PaintCells(QPainter& painter) const;

 private:
  void OnCellChanged(int band, int cellField, double value);
  void OnBandDragged(int band);
  void NameControls();

  EqualiserSpec m_spec;
  Page m_page;
  std::vector<std::unique_ptr<BandModel>> m_bands;  // created with the cells, which they start from
  std::vector<CEQ_Vor0*> m_cells;
  std::vector<Cvor_CStatic*> m_rowLabels;
  Cvor_CStatic* m_title = nullptr;
  CVor_Scope* m_graph = nullptr;
};
