#pragma once
#include <QDialog>
#include <QPointer>
#include <QRgb>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/BackgroundFit.h"
#include "equaliser/ResponseFit.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class ResponseGraph;

// Fits an equaliser's bands to room measurements: one or more measurement files (averaged), an
// optional target (flat without one), the frequencies matched and the largest boost. The files are
// read again whenever an input changes, and each change starts the fit afresh in the background; a
// refused file is told in the dialog. While the dialog is open its graph shows the measurement, the
// target and the levels the fitted bands predict. "Apply" accepts the dialog once a fit is done and
// while the graph takes edits; "Cancel" or closing it rejects it. Either way the fit stops.
class MeasurementFitDialog : public QDialog {
 public:
  enum class FileUse { Measurements, Target };
  // Chooses files in place of the file dialogs; an empty list chooses none.
  using FileChooser = std::function<QStringList(FileUse)>;

  // The colours of the graph's lines, as the legend shows them.
  static constexpr QRgb MEASUREMENT_COLOUR = 0xFFFF9632;
  static constexpr QRgb TARGET_COLOUR = 0xFF64DC64;
  static constexpr QRgb PREDICTED_COLOUR = 0xFF6EA0FF;

  MeasurementFitDialog(const QString& title, int bandCount, ResponseGraph& graph, QWidget* parent);
  ~MeasurementFitDialog() override;

  void setFileChooser(FileChooser choose) { m_choose = std::move(choose); }

  // The bands fitted to the inputs as they are; empty until a fit of them has ended.
  const std::vector<BandSetting>& fittedBands() const { return m_bands; }
  bool isFitting() const { return m_fit.isRunning(); }
  // What the dialog says of the inputs and the fit: a refusal, the fit under way, its end.
  QString status() const;
  // The error before and after the fit, once there is one.
  QString errorText() const;

  QListWidget* measurementList() const { return m_measurements; }
  QPushButton* addButton() const { return m_add; }
  QPushButton* removeButton() const { return m_remove; }
  QPushButton* targetButton() const { return m_chooseTarget; }
  QPushButton* flatButton() const { return m_flat; }
  QSpinBox* lowFrequency() const { return m_low; }
  QSpinBox* highFrequency() const { return m_high; }
  QDoubleSpinBox* maxBoost() const { return m_boost; }
  QProgressBar* progressBar() const { return m_progress; }
  // "Cancel fit" while a fit runs; "Fit" to start one again after it was cancelled.
  QPushButton* fitButton() const { return m_fitButton; }
  // One row per fitted band: type, frequency, gain and Q as the band cell writes them.
  QTableWidget* bandTable() const { return m_table; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* cancelButton() const { return m_cancel; }

  // Stops the fit and takes the lines off the graph.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeInputs();
  QWidget* makeResult();
  QStringList chooseFiles(FileUse use);
  void addMeasurements();
  QStringList measurementPaths() const;
  void removeMeasurements();
  void chooseTarget();
  void setTarget(const QString& path);
  void snapBoost(double boost);

  // Reads the files again and starts the fit afresh.
  void readInputs();
  void startFit();
  void fitButtonClicked();
  void showProgress(double fraction);
  void showFit(const ChannelFit& fit);
  void tell(const QString& text, bool refusal);
  void showBands();
  void showGuides();
  void updateButtons();

  int m_bandCount;
  QPointer<ResponseGraph> m_graph;
  const QObject* m_graphObject;  // the graph, only to know its events by
  FileChooser m_choose;
  QString m_folder;  // where the last file was chosen
  QString m_targetPath;
  std::optional<WantedResponse> m_wanted;
  std::vector<BandSetting> m_bands;
  BackgroundFit m_fit;

  QListWidget* m_measurements;
  QPushButton* m_add;
  QPushButton* m_remove;
  QLineEdit* m_target;
  QPushButton* m_chooseTarget;
  QPushButton* m_flat;
  QSpinBox* m_low;
  QSpinBox* m_high;
  QDoubleSpinBox* m_boost;
  QLabel* m_status;
  QProgressBar* m_progress;
  QPushButton* m_fitButton;
  QTableWidget* m_table;
  QLabel* m_errors;
  QPushButton* m_apply;
  QPushButton* m_cancel;
};
