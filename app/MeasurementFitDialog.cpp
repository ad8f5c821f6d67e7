/*
 * Averages one or more measurement files, takes a target file or a flat one, a match range and a
 * maximum boost, and fits the dialog's number of equaliser bands to them in the background. Every
 * input change goes through readInputs, which cancels any running fit, rebuilds the wanted
 * response and either shows a refusal or starts a new fit. BackgroundFit's progressed and finished
 * signals drive the progress bar and showFit, which fills the band table and the error lines.
 * Guide curves for the measurement, target and prediction are drawn on the caller's graph and
 * cleared on done and on destruction. Apply needs bands and an enabled graph, which an event
 * filter watches.
 */
#include "app/MeasurementFitDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <numeric>
#include <string>

#include "app/ApplyButtons.h"
#include "app/dialogs/MessageBox.h"
#include "controls/ResponseGraph.h"
#include "controls/ScopePictures.h"
#include "controls/UiQText.h"
#include "equaliser/BandValues.h"
#include "link/protocol/ParamCodes.h"

namespace {

// Each text holds three language forms; UiQText and Texts pick the current one at run time.
constexpr UiText MEASUREMENTS = {"测量文件:", "量測檔案:", "Measurements:"};
constexpr UiText ADD = {"添加(&A)...", "新增(&A)...", "&Add..."};
constexpr UiText REMOVE = {"移除(&R)", "移除(&R)", "&Remove"};
constexpr UiText TARGET = {"目标:", "目標:", "Target:"};
constexpr UiText NO_TARGET = {"无 (平直)", "無 (平直)", "None (flat)"};
constexpr UiText CHOOSE_TARGET = {"选择(&T)...", "選擇(&T)...", "Choose &target..."};
constexpr UiText FLAT = {"平直(&L)", "平直(&L)", "F&lat"};
constexpr UiText RANGE = {"匹配范围:", "匹配範圍:", "Match range:"};
constexpr UiText RANGE_TO = {"至", "至", "to"};
constexpr UiText MAX_BOOST = {"最大提升:", "最大提升:", "Maximum boost:"};
constexpr UiText ADD_TITLE = {"添加测量文件", "新增量測檔案", "Add measurements"};
constexpr UiText TARGET_TITLE = {"选择目标文件", "選擇目標檔案", "Choose a target"};
constexpr UiText MEASUREMENT_FILES = {"测量文件 (*.txt *.frd *.csv);;所有文件 (*)", "量測檔案 (*.txt *.frd *.csv);;所有檔案 (*)",
                                      "Measurements (*.txt *.frd *.csv);;All files (*)"};

constexpr UiText LEGEND_MEASUREMENT = {"测量", "量測", "Measurement"};
constexpr UiText LEGEND_TARGET = {"目标", "目標", "Target"};
constexpr UiText LEGEND_PREDICTED = {"预测结果", "預測結果", "Predicted"};

constexpr UiText NO_MEASUREMENT = {"请添加一个或多个测量文件。", "請新增一個或多個量測檔案。", "Add one or more measurement files."};
constexpr UiText BAD_RANGE = {"匹配范围的低频必须低于高频。", "匹配範圍的低頻必須低於高頻。", "The match range's low frequency must lie below its high one."};
// The %d takes the band count through Formatted.
constexpr UiText FITTING = {"正在拟合 %d 个频段...", "正在擬合 %d 個頻段...", "Fitting %d bands..."};
constexpr UiText FITTED = {"已拟合 %d 个频段。", "已擬合 %d 個頻段。", "Fitted %d bands."};
constexpr UiText CANCELLED = {"拟合已取消。", "擬合已取消。", "The fit was cancelled."};
constexpr UiText CANCEL_FIT = {"取消拟合(&C)", "取消擬合(&C)", "&Cancel fit"};
constexpr UiText FIT = {"拟合(&F)", "擬合(&F)", "&Fit"};

constexpr UiText COLUMN_TYPE = {"类型", "類型", "Type"};
constexpr UiText COLUMN_FREQUENCY = {"频率 (Hz)", "頻率 (Hz)", "Frequency (Hz)"};
constexpr UiText COLUMN_GAIN = {"增益 (dB)", "增益 (dB)", "Gain (dB)"};
constexpr UiText COLUMN_Q = {"Q", "Q", "Q"};
constexpr UiText ERROR_BEFORE = {"拟合前: 均方根偏差 %.2f dB, 最大 %.2f dB (%.0f Hz)", "擬合前: 均方根偏差 %.2f dB, 最大 %.2f dB (%.0f Hz)",
                                 "Before: RMS deviation %.2f dB, largest %.2f dB at %.0f Hz"};
constexpr UiText ERROR_AFTER = {"拟合后: 均方根偏差 %.2f dB, 最大 %.2f dB (%.0f Hz)", "擬合後: 均方根偏差 %.2f dB, 最大 %.2f dB (%.0f Hz)",
                                "After: RMS deviation %.2f dB, largest %.2f dB at %.0f Hz"};

// The match range's limits, in hertz.
constexpr int LOWEST_FREQUENCY = 10;
// The frequency spin boxes accept values only within LOWEST_FREQUENCY to HIGHEST_FREQUENCY.
constexpr int HIGHEST_FREQUENCY = 24000;
constexpr double BOOST_LIMIT_DB = 12;
// snapBoost rounds every boost to a multiple of this step.
constexpr double BOOST_STEP_DB = 0.5;
// Resolution of the progress bar: a fraction from 0 to 1 is shown as 0 to 100.
constexpr int PROGRESS_STEPS = 100;

constexpr int LIST_ROWS = 4;
constexpr int TABLE_ROWS = 8;
constexpr int TABLE_ROW_PADDING = 4;
// The status text's colour for refusals, applied by tell as a style sheet.
constexpr QRgb REFUSAL_COLOUR = 0xFFC00000;
// The legend's lines, drawn on the graph's background.
constexpr QSize LEGEND_SWATCH(28, 12);

// Formats with the current language's form of the text.
QString Formatted(const UiText& format, std::initializer_list<TextArg> args) { return QString::fromStdString(FormatText(Texts().of(format), args)); }

// The arguments go in the format's order: RMS deviation, largest deviation, then its frequency.
QString ErrorLine(const UiText& format, const FitError& error) { return Formatted(format, {error.rmsDb, error.largestDb, error.largestAtHz}); }

// The swatch is a 2-pixel line in the curve's colour on the scope's ground colour, so each entry
// looks like its curve on the graph.
QWidget* LegendEntry(QRgb colour, const UiText& text, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* layout = new QHBoxLayout(entry);
  layout->setContentsMargins(0, 0, 0, 0);
  QPixmap swatch(LEGEND_SWATCH);
  swatch.fill(QColor::fromRgba(SCOPE_GROUND));
  QPainter painter(&swatch);
  painter.setPen(QPen(QColor::fromRgba(colour), 2));
  painter.drawLine(2, LEGEND_SWATCH.height() / 2, LEGEND_SWATCH.width() - 3, LEGEND_SWATCH.height() / 2);
  painter.end();
  auto* line = new QLabel(entry);
  line->setPixmap(swatch);
  layout->addWidget(line);
  layout->addWidget(new QLabel(UiQText(text), entry));
  return entry;
}

// A level curve of the fit's grid as a guide, moved by shiftDb.
GuideCurve Guide(const WantedResponse& wanted, const std::vector<double>& levelsDb, double shiftDb, QRgb colour) {
  GuideCurve guide{{wanted.grid, levelsDb}, colour};
  for (double& level : guide.levels.levelsDb) level += shiftDb;
  return guide;
}

}  // namespace

MeasurementFitDialog::MeasurementFitDialog(const QString& title, int bandCount, ResponseGraph& graph, QWidget* parent)
    : QDialog(parent), m_bandCount(bandCount), m_graph(&graph), m_graphObject(&graph) {
  setWindowTitle(title);
  auto* columns = new QHBoxLayout;
  columns->addWidget(makeInputs());
  columns->addWidget(makeResult(), 1);
  const ApplyButtons buttons = MakeApplyButtons(*this);
  m_apply = buttons.apply;
  m_cancel = buttons.cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons.box);

  connect(&m_fit, &BackgroundFit::progressed, this, &MeasurementFitDialog::showProgress);
  connect(&m_fit, &BackgroundFit::finished, this, &MeasurementFitDialog::showFit);
  // The filter lets the graph's enabled changes reach updateButtons.
  graph.installEventFilter(this);
  // Sets the first status and button states from the still empty inputs.
  readInputs();
}

MeasurementFitDialog::~MeasurementFitDialog() {
  // Removes the guides, so none stay on the graph after the dialog is gone.
  if (m_graph) m_graph->setGuides({});
}

// A row per input, the list of measurements taking the height the result leaves.
QWidget* MeasurementFitDialog::makeInputs() {
  auto* inputs = new QWidget(this);
  auto* grid = new QGridLayout(inputs);
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  const auto addRow = [&](const UiText& label, QLayout* fields, Qt::Alignment labelAlignment = Qt::AlignVCenter) {
    grid->addWidget(new QLabel(UiQText(label), inputs), row, 0, Qt::AlignLeft | labelAlignment);
    grid->addLayout(fields, row++, 1);
  };

  m_measurements = new QListWidget(inputs);
  m_measurements->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Room for one line more than LIST_ROWS.
  m_measurements->setMinimumHeight(m_measurements->fontMetrics().height() * (LIST_ROWS + 1));
  m_add = new QPushButton(UiQText(ADD), inputs);
  m_remove = new QPushButton(UiQText(REMOVE), inputs);
  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(m_add);
  listButtons->addWidget(m_remove);
  listButtons->addStretch();
  auto* list = new QHBoxLayout;
  list->addWidget(m_measurements, 1);
  list->addLayout(listButtons);
  // The stretch is set on the row that addRow fills next, so the list takes the spare height.
  grid->setRowStretch(row, 1);
  addRow(MEASUREMENTS, list, Qt::AlignTop);

  m_target = new QLineEdit(inputs);
  m_target->setReadOnly(true);
  m_target->setPlaceholderText(UiQText(NO_TARGET));
  m_chooseTarget = new QPushButton(UiQText(CHOOSE_TARGET), inputs);
  m_flat = new QPushButton(UiQText(FLAT), inputs);
  auto* target = new QHBoxLayout;
  target->addWidget(m_target, 1);
  target->addWidget(m_chooseTarget);
  target->addWidget(m_flat);
  addRow(TARGET, target);

  const MatchRange defaults;
  const auto frequencyBox = [inputs](double value) {
    auto* box = new QSpinBox(inputs);
    box->setRange(LOWEST_FREQUENCY, HIGHEST_FREQUENCY);
    box->setValue(static_cast<int>(value));
    box->setSuffix(QStringLiteral(" Hz"));
    // Without keyboard tracking, valueChanged and so readInputs fire only when typing is finished,
    // not on every key.
    box->setKeyboardTracking(false);
    return box;
  };
  m_low = frequencyBox(defaults.low);
  m_high = frequencyBox(defaults.high);
  auto* range = new QHBoxLayout;
  range->addWidget(m_low);
  range->addWidget(new QLabel(UiQText(RANGE_TO), inputs));
  range->addWidget(m_high);
  range->addStretch();
  addRow(RANGE, range);

  m_boost = new QDoubleSpinBox(inputs);
  m_boost->setRange(0, BOOST_LIMIT_DB);
  m_boost->setSingleStep(BOOST_STEP_DB);
  m_boost->setDecimals(1);
  // Starts from the fit settings' default boost.
  m_boost->setValue(FitSettings{}.maxBoostDb);
  m_boost->setPrefix(QStringLiteral("+"));
  m_boost->setSuffix(QStringLiteral(" dB"));
  m_boost->setKeyboardTracking(false);
  auto* boost = new QHBoxLayout;
  boost->addWidget(m_boost);
  boost->addStretch();
  addRow(MAX_BOOST, boost);

  auto* legend = new QHBoxLayout;
  legend->addWidget(LegendEntry(MEASUREMENT_COLOUR, LEGEND_MEASUREMENT, inputs));
  legend->addWidget(LegendEntry(TARGET_COLOUR, LEGEND_TARGET, inputs));
  legend->addWidget(LegendEntry(PREDICTED_COLOUR, LEGEND_PREDICTED, inputs));
  legend->addStretch();
  // The legend spans both columns of the row after the last input.
  grid->addLayout(legend, row, 0, 1, 2);

  connect(m_add, &QPushButton::clicked, this, &MeasurementFitDialog::addMeasurements);
  connect(m_remove, &QPushButton::clicked, this, &MeasurementFitDialog::removeMeasurements);
  connect(m_measurements, &QListWidget::itemSelectionChanged, this, &MeasurementFitDialog::updateButtons);
  connect(m_chooseTarget, &QPushButton::clicked, this, &MeasurementFitDialog::chooseTarget);
  // Flat passes an empty path; setTarget ignores it if the target is already flat.
  connect(m_flat, &QPushButton::clicked, this, [this] { setTarget({}); });
  connect(m_low, &QSpinBox::valueChanged, this, &MeasurementFitDialog::readInputs);
  connect(m_high, &QSpinBox::valueChanged, this, &MeasurementFitDialog::readInputs);
  // A boost change goes through snapBoost before anything is read.
  connect(m_boost, &QDoubleSpinBox::valueChanged, this, &MeasurementFitDialog::snapBoost);
  return inputs;
}

QWidget* MeasurementFitDialog::makeResult() {
  auto* result = new QWidget(this);
  auto* layout = new QVBoxLayout(result);
  layout->setContentsMargins(0, 0, 0, 0);

  m_status = new QLabel(result);
  m_status->setWordWrap(true);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_status);

  m_progress = new QProgressBar(result);
  m_progress->setRange(0, PROGRESS_STEPS);
  // The button's text is set again by updateButtons whenever the fit starts or stops.
  m_fitButton = new QPushButton(UiQText(CANCEL_FIT), result);
  auto* progress = new QHBoxLayout;
  progress->addWidget(m_progress, 1);
  progress->addWidget(m_fitButton);
  layout->addLayout(progress);

  m_table = new QTableWidget(0, 4, result);
  m_table->setHorizontalHeaderLabels({UiQText(COLUMN_TYPE), UiQText(COLUMN_FREQUENCY), UiQText(COLUMN_GAIN), UiQText(COLUMN_Q)});
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Each row is one line spacing plus TABLE_ROW_PADDING high.
  m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().lineSpacing() + TABLE_ROW_PADDING);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // Enough height for the header, TABLE_ROWS rows and the frame on both sides.
  m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() + m_table->verticalHeader()->defaultSectionSize() * TABLE_ROWS +
                            2 * m_table->frameWidth());
  layout->addWidget(m_table, 1);

  m_errors = new QLabel(result);
  m_errors->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Room for the errors before and after, so that the dialog keeps its size when they come.
  m_errors->setMinimumHeight(m_errors->fontMetrics().lineSpacing() * 2);
  layout->addWidget(m_errors);

  connect(m_fitButton, &QPushButton::clicked, this, &MeasurementFitDialog::fitButtonClicked);
  return result;
}

QString MeasurementFitDialog::status() const { return m_status->text(); }

QString MeasurementFitDialog::errorText() const { return m_errors->text(); }

// --- inputs -----------------------------------------------------------------------------------

QStringList MeasurementFitDialog::chooseFiles(FileUse use) {
  // m_choose, when set, answers in place of the file dialogs.
  if (m_choose) return m_choose(use);
  // Nobody can choose a file in a headless run.
  if (MessageBoxesHeadless()) return {};
  if (use == FileUse::Measurements) return QFileDialog::getOpenFileNames(this, UiQText(ADD_TITLE), m_folder, UiQText(MEASUREMENT_FILES));
  const QString target = QFileDialog::getOpenFileName(this, UiQText(TARGET_TITLE), m_folder, UiQText(MEASUREMENT_FILES));
  // The target choice gives zero or one path.
  return target.isEmpty() ? QStringList() : QStringList{target};
}

void MeasurementFitDialog::addMeasurements() {
  const QStringList chosen = chooseFiles(FileUse::Measurements);
  // Cancelling the choice changes nothing and starts no new fit.
  if (chosen.isEmpty()) return;
  const QStringList listed = measurementPaths();
  for (const QString& path : chosen) {
    // A file counts once in the average.
    if (listed.contains(path)) continue;
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), m_measurements);
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
  }
  // The folder is taken from the last chosen file, even when every chosen file was already listed.
  m_folder = QFileInfo(chosen.back()).path();
  readInputs();
}

QStringList MeasurementFitDialog::measurementPaths() const {
  QStringList paths;
  for (int row = 0; row < m_measurements->count(); ++row) paths << m_measurements->item(row)->data(Qt::UserRole).toString();
  return paths;
}

void MeasurementFitDialog::removeMeasurements() {
  const QList<QListWidgetItem*> selected = m_measurements->selectedItems();
  if (selected.isEmpty()) return;
  // Deleting the items takes them out of the list.
  qDeleteAll(selected);
  readInputs();
}

void MeasurementFitDialog::chooseTarget() {
  const QStringList chosen = chooseFiles(FileUse::Target);
  if (chosen.isEmpty()) return;
  m_folder = QFileInfo(chosen.front()).path();
  setTarget(chosen.front());
}

void MeasurementFitDialog::setTarget(const QString& path) {
  // The same path again does nothing, so a second Flat does not restart the fit.
  if (path == m_targetPath) return;
  m_targetPath = path;
  m_target->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
  m_target->setToolTip(path);
  readInputs();
}

// The boost keeps to its steps, typed or not.
void MeasurementFitDialog::snapBoost(double boost) {
  // Rounds to the nearest step: 2.3 dB gives round(4.6) = 5 steps, so 2.5 dB. setValue then emits
  // again with 2.5, which passes the check and reads the inputs.
  const double snapped = std::round(boost / BOOST_STEP_DB) * BOOST_STEP_DB;
  if (snapped != boost) {
    m_boost->setValue(snapped);  // which reads again
    return;
  }
  readInputs();
}

void MeasurementFitDialog::readInputs() {
  // The running fit, the old wanted response and the bands are dropped before anything is checked,
  // so a refusal leaves no stale bands or guides.
  m_fit.cancel();
  m_wanted.reset();
  m_bands.clear();
  m_progress->setValue(0);
  const MatchRange range{static_cast<double>(m_low->value()), static_cast<double>(m_high->value())};
  std::vector<std::string> measurements;
  for (const QString& path : measurementPaths()) measurements.push_back(path.toStdString());
  // The range is checked before the files: low 1000 and high 1000 Hz is refused in the refusal
  // colour.
  if (range.low >= range.high) {
    tell(UiQText(BAD_RANGE), true);
  } else if (measurements.empty()) {
    // No measurement is not a refusal, so it is shown in the normal colour.
    tell(UiQText(NO_MEASUREMENT), false);
  } else if (WantedRead read = WantedFromMeasurements(measurements, m_targetPath.toStdString(), range); !read.wanted) {
    // The reader's own refusal text is shown.
    tell(QString::fromStdString(read.refusal), true);
  } else {
    m_wanted = std::move(read.wanted);
  }
  // With the bands cleared, showBands empties the table and the error lines, and showGuides draws
  // only the measurement and target, or nothing when no wanted response exists.
  showBands();
  showGuides();
  if (m_wanted) {
    startFit();
  } else {
    updateButtons();
  }
}

// --- fitting ----------------------------------------------------------------------------------

void MeasurementFitDialog::startFit() {
  // The lambda captures copies of the wanted response and the settings, so later input changes do
  // not reach a fit in progress.
  m_fit.start([wanted = *m_wanted, settings = FitSettings{m_bandCount, m_boost->value()}](const BackgroundFit::Progress& progress) {
    return FitChannel(wanted, settings, progress);
  });
  m_progress->setValue(0);
  tell(Formatted(FITTING, {static_cast<long long>(m_bandCount)}), false);
  updateButtons();
}

void MeasurementFitDialog::fitButtonClicked() {
  // When idle, the button fits again only if a wanted response exists and there are no bands yet,
  // as after a cancel.
  if (!m_fit.isRunning()) {
    if (m_wanted && m_bands.empty()) startFit();
    return;
  }
  // A cancel resets the progress and keeps the wanted response, so a later click can fit again.
  m_fit.cancel();
  m_progress->setValue(0);
  tell(UiQText(CANCELLED), false);
  updateButtons();
}

// A fraction of 0.374 gives lround(37.4) = 37 steps.
void MeasurementFitDialog::showProgress(double fraction) { m_progress->setValue(static_cast<int>(std::lround(fraction * PROGRESS_STEPS))); }

void MeasurementFitDialog::showFit(const ChannelFit& fit) {
  // The bands come from the fit's result, and the error lines show the deviation before and after
  // it.
  m_bands = fit.bands;
  m_progress->setValue(PROGRESS_STEPS);
  tell(Formatted(FITTED, {static_cast<long long>(m_bands.size())}), false);
  m_errors->setText(ErrorLine(ERROR_BEFORE, fit.before) + QLatin1Char('\n') + ErrorLine(ERROR_AFTER, fit.after));
  showBands();
  showGuides();
  updateButtons();
}

void MeasurementFitDialog::tell(const QString& text, bool refusal) {
  m_status->setText(text);
  // An empty style sheet puts back the default colour.
  m_status->setStyleSheet(refusal ? QStringLiteral("color: %1").arg(QColor::fromRgba(REFUSAL_COLOUR).name()) : QString());
}

// Each band as the unit will hold it.
void MeasurementFitDialog::showBands() {
  // Without bands, the error lines of an older fit are cleared with them.
  if (m_bands.empty()) m_errors->clear();
  m_table->setRowCount(static_cast<int>(m_bands.size()));
  for (std::size_t index = 0; index < m_bands.size(); ++index) {
    // bandCodesOf and then bandSettingOf turn the fitted band into codes and back, so the cells
    // show the values after that conversion.
    const BandSetting band = bandSettingOf(bandCodesOf(m_bands[index]));
    const std::string_view type = BandTypeName(static_cast<unsigned>(band.type));
    const QStringList cells = {QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())), QString::fromStdString(bandFrequencyString(band.frequency)),
                               QString::fromStdString(bandGainString(band.gain)), QString::fromStdString(bandQString(band.q))};
    for (int column = 0; column < cells.size(); ++column) {
      auto* cell = new QTableWidgetItem(cells[column]);
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      m_table->setItem(static_cast<int>(index), column, cell);
    }
  }
}

// The lines stand where the target's mean level is 0 dB, so that a target in absolute levels stays
// in sight; a flat target is 0 dB.
void MeasurementFitDialog::showGuides() {
  if (!m_graph) return;
  if (!m_wanted) {
    m_graph->setGuides({});
    return;
  }
  const std::vector<double>& aim = m_wanted->aimDb;
  // The shift is minus the aim's mean: aim levels 70, 72 and 74 dB give a shift of -72, so the
  // target is drawn around 0 dB. An empty aim gives 0.
  const double shift = aim.empty() ? 0.0 : -std::reduce(aim.begin(), aim.end()) / static_cast<double>(aim.size());
  std::vector<GuideCurve> guides{Guide(*m_wanted, m_wanted->startDb, shift, MEASUREMENT_COLOUR), Guide(*m_wanted, aim, shift, TARGET_COLOUR)};
  // The predicted curve appears only once a fit has given bands.
  if (!m_bands.empty()) guides.push_back(Guide(*m_wanted, PredictedLevels(*m_wanted, m_bands), shift, PREDICTED_COLOUR));
  m_graph->setGuides(std::move(guides));
}

void MeasurementFitDialog::updateButtons() {
  const bool fitting = m_fit.isRunning();
  m_fitButton->setText(UiQText(fitting ? CANCEL_FIT : FIT));
  // Enabled while a fit runs, as a cancel, or when a fit can be started.
  m_fitButton->setEnabled(fitting || (m_wanted && m_bands.empty()));
  // Remove is enabled only while something is selected.
  m_remove->setEnabled(!m_measurements->selectedItems().isEmpty());
  // The bands are set only where the unit takes edits.
  m_apply->setEnabled(!m_bands.empty() && m_graph && m_graph->isEnabled());
}

bool MeasurementFitDialog::eventFilter(QObject* watched, QEvent* event) {
  // Events reach the filter while the graph is being destroyed too: the type first, and the graph
  // known by its address, not through the pointer's cast.
  if (event->type() == QEvent::EnabledChange && watched == m_graphObject) updateButtons();
  return QDialog::eventFilter(watched, event);
}

void MeasurementFitDialog::done(int result) {
  // The fit is stopped and the guides cleared before the dialog closes, whatever the result.
  m_fit.stop();
  if (m_graph) m_graph->setGuides({});
  QDialog::done(result);
}
