#pragma once
#include <array>
#include <memory>
#include <vector>

#include "controls/BandModel.h"
#include "controls/ResponseGraph.h"
#include "link/protocol/ParamCodes.h"

// A response graph showing bands of its own, peaking at 1 kHz, flat, Q 1.5 until set otherwise. A
// drag is answered as a page answers it: the band's model takes the value's code.
class GraphOnBands {
 public:
  GraphOnBands(QWidget* parent, const QString& name, int bandCount) : graph(parent, name) {
    std::vector<const BandModel*> shown;
    for (int band = 0; band < bandCount; ++band) {
      bands.push_back(std::make_unique<BandModel>(std::array<double, 4>{BAND_TYPE_PEAKING, 1000, 0, 1.5}));
      shown.push_back(bands.back().get());
    }
    graph.showBands(shown);
    QObject::connect(&graph, &ResponseGraph::bandFieldDragged, &graph,
                     [this](int band, BandField field, double value) { bands[static_cast<std::size_t>(band)]->take(field, BandCode(field, value)); });
  }

  // A band's value as the unit reports it.
  void show(int band, BandField field, double value) { bands[static_cast<std::size_t>(band)]->show(field, BandCode(field, value)); }
  void setBandType(int band, int type) { show(band, BAND_TYPE, type); }
  void setBandFrequency(int band, double frequency) { show(band, BAND_FREQUENCY, frequency); }
  void setBandGain(int band, double gain) { show(band, BAND_GAIN, gain); }
  void setBandQ(int band, double q) { show(band, BAND_Q, q); }
  double value(int band, BandField field) const { return bands[static_cast<std::size_t>(band)]->value(field); }
  double getBandFrequency(int band) const { return value(band, BAND_FREQUENCY); }
  double getBandGain(int band) const { return value(band, BAND_GAIN); }
  double getBandQ(int band) const { return value(band, BAND_Q); }

  std::vector<std::unique_ptr<BandModel>> bands;
  ResponseGraph graph;
};
