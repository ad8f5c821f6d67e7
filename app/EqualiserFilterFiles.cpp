/*
 * Puts "Import filters...", "Export filters..." and "Fit to measurement..." on the graph of each
 * equaliser group whose channel can be found, and imports a file dropped on one of those graphs.
 * An import reads the file, prepares it for the channel's band count and works out codes from the
 * bands the unit last reported; a report dialog then waits while the graph overlays the requested
 * bands, and accepting it applies the codes. A fit goes the same way through the fit dialog.
 * m_report and m_fit are guarded pointers, and while either is open, waiting() stops any new
 * import or fit. An export turns the unit's bands into text before it asks for a path, then writes
 * the file through FileReplacement.
 */
#include "app/EqualiserFilterFiles.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QScreen>
#include <algorithm>
#include <optional>

#include "app/dialogs/MessageBox.h"
#include "controls/ResponseGraph.h"
#include "controls/UiQText.h"
#include "equaliser/EqualiserChannels.h"
#include "equaliser/FilterExport.h"
#include "equaliser/FilterImport.h"
#include "equaliser/FilterReport.h"
#include "equaliser/ResponseDeviation.h"
#include "link/FileAccess.h"
#include "link/FileReplacement.h"
#include "link/UnitController.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/TablePage.h"
#include "texts/TextFormat.h"

namespace {

constexpr UiText IMPORT = {"导入滤波器(&I)...", "匯入濾波器(&I)...", "&Import filters..."};
constexpr UiText EXPORT = {"导出滤波器(&E)...", "匯出濾波器(&E)...", "&Export filters..."};
constexpr UiText FIT = {"拟合到测量...", "擬合到量測...", "Fit to measurement..."};
constexpr UiText FILTER_FILES = {"滤波器文件 (*.txt);;所有文件 (*)", "濾波器檔案 (*.txt);;所有檔案 (*)", "Filter files (*.txt);;All files (*)"};
constexpr UiText REPORT_TITLE = {"导入滤波器: %s", "匯入濾波器: %s", "Import filters: %s"};
constexpr UiText FIT_TITLE = {"拟合到测量: %s", "擬合到量測: %s", "Fit to measurement: %s"};
constexpr UiText REFUSED_LINE = {"%s 第 %d 行: %s", "%s 第 %d 行: %s", "%s line %d: %s"};
constexpr UiText NO_FILTER_FILE = {"%s 不是滤波器文件 (大于 1 MB 或无法读取)", "%s 不是濾波器檔案 (大於 1 MB 或無法讀取)",
                                   "%s: no filter file (larger than 1 MB or unreadable)"};
constexpr UiText NOTHING_CHANGED = {"未做任何更改。", "未做任何更改。", "Nothing was changed."};
constexpr UiText EXPORT_FAILED = {"滤波器未能导出。", "濾波器未能匯出。", "The filters were not exported."};

// Looks the format up in the current language and then fills its placeholders in order.
std::string Formatted(const UiText& format, std::initializer_list<TextArg> args) { return FormatText(Texts().of(format), args); }

// Every refusal and failure here goes out through this: an Ok-only box with an empty caption.
void Tell(const std::string& text) { ShowMessageBox(text, std::string(), BoxButtons::Ok); }

// The channel's bands as the unit last confirmed them.
std::vector<BandCodes> BandsOnUnit(UnitController& link, const EqualiserChannel& channel) {
  // The channel passes each band parameter id as an int, which is cast to ParamId for the lookup.
  return channel.bandsFrom([&link](int id) { return link.reportedCode(static_cast<ParamId>(id)); });
}

// The channel a group writes, known by its read-back block.
const EqualiserChannel* ChannelOf(const EqualiserGroup& group) {
  const auto channels = equaliserChannels();
  // A channel matches when band 0 of its first block equals the group's read-back base, so each
  // channel needs at least one block.
  const auto found = std::ranges::find_if(channels, [&group](const EqualiserChannel& channel) { return channel.blocks.front().band(0) == group.spec().readBackBase; });
  // Null when no channel matches, and every caller then does nothing for the group.
  return found == channels.end() ? nullptr : &*found;
}

}  // namespace

void EqualiserFilterFiles::offerOn(std::span<Page* const> pages) {
  for (Page* page : pages) {
    auto* tablePage = dynamic_cast<TablePage*>(page);
    // Only built table pages have equaliser groups to offer on; groups with no channel get no
    // menu.
    if (tablePage == nullptr || !tablePage->isBuilt()) continue;
    for (int index = 0; index < tablePage->equaliserCount(); ++index) {
      EqualiserGroup& group = tablePage->equaliser(index);
      if (ChannelOf(group) == nullptr) continue;
      ResponseGraph& graph = group.graph();
      // This graph-to-group pairing is what groupAt searches when a drop lands.
      m_graphs.emplace_back(&graph, &group);
      // With this policy the graph's own actions make up its right-click menu.
      graph.setContextMenuPolicy(Qt::ActionsContextMenu);
      // Each entry pairs a menu text with the member function the action runs on the group.
      for (const auto& [text, act] : {std::pair{&IMPORT, &EqualiserFilterFiles::importInto}, std::pair{&EXPORT, &EqualiserFilterFiles::exportFrom},
                                      std::pair{&FIT, &EqualiserFilterFiles::fitTo}}) {
        // The action is owned by the graph, so it goes when the graph goes; m_actions keeps a
        // guarded pointer, which then turns null.
        auto* action = new QAction(UiQText(*text), &graph);
        connect(action, &QAction::triggered, this, [this, &group, act] { (this->*act)(group); });
        graph.addAction(action);
        m_actions.emplace_back(action, text);
      }
    }
  }
  m_window.installEventFilter(this);
}

bool EqualiserFilterFiles::eventFilter(QObject* watched, QEvent* event) {
  // Only drops on the window itself are handled here; every other event goes on unchanged.
  if (watched != &m_window || event->type() != QEvent::Drop) return QObject::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  const QList<QUrl> urls = drop->mimeData()->urls();
  // Only the first URL counts, and only a local file; returning false hands the drop on to the
  // other filters.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
  const QString path = urls.first().toLocalFile();
  EqualiserGroup* group = groupAt(drop->position().toPoint());
  if (group == nullptr || path.endsWith(QStringLiteral(".vor"), Qt::CaseInsensitive)) return false;
  // A graph that takes no edits (no unit connected) takes no filters either.
  if (!group->graph().isEnabled()) return true;
  // Returning true ends the event here, so the window's earlier filters never also act on this
  // drop.
  drop->acceptProposedAction();
  importFile(*group, path.toStdString());
  return true;
}

EqualiserGroup* EqualiserFilterFiles::groupAt(const QPoint& windowPoint) const {
  // Walks up from the deepest widget under the point, so a drop on a child of a graph still finds
  // the graph: a label inside it leads to its parent, the graph.
  for (const QWidget* widget = m_window.childAt(windowPoint); widget != nullptr; widget = widget->parentWidget()) {
    const auto found = std::ranges::find_if(m_graphs, [widget](const auto& graph) { return graph.first == widget; });
    if (found != m_graphs.end()) return found->second;
  }
  return nullptr;
}

void EqualiserFilterFiles::refreshTexts() {
  for (const auto& [action, text] : m_actions) {
    // Skips actions whose graph has already been destroyed.
    if (action) action->setText(UiQText(*text));
  }
}

QString EqualiserFilterFiles::chooseFile(FileUse use, const QString& suggested) const {
  // A chooser that has been set replaces both dialogs; an empty result means no file.
  if (m_choose) return m_choose(use);
  // Nobody can choose a file in a headless run.
  if (MessageBoxesHeadless()) return {};
  // Removes the mnemonic marker, so "&Import filters..." becomes the title "Import filters...".
  const QString title = UiQText(use == FileUse::Import ? IMPORT : EXPORT).remove(QLatin1Char('&'));
  return use == FileUse::Import ? QFileDialog::getOpenFileName(&m_window, title, QString(), UiQText(FILTER_FILES))
                                : QFileDialog::getSaveFileName(&m_window, title, suggested, UiQText(FILTER_FILES));
}

void EqualiserFilterFiles::importInto(EqualiserGroup& group) {
  // Both checks come before the file dialog, so no file is asked for when nothing could be
  // imported.
  if (ChannelOf(group) == nullptr || waiting()) return;
  const QString chosen = chooseFile(FileUse::Import, {});
  if (!chosen.isEmpty()) importFile(group, chosen.toStdString());
}

void EqualiserFilterFiles::importFile(EqualiserGroup& group, const std::string& path) {
  const EqualiserChannel* channel = ChannelOf(group);
  // Checked again here because drops call this directly and skip importInto.
  if (channel == nullptr || waiting()) return;
  // Added after every refusal below, on a line of its own.
  const std::string nothingChanged = "\n" + std::string(Texts().of(NOTHING_CHANGED));
  if (const std::string unreadable = UnreadableFile(path); !unreadable.empty()) {
    Tell(unreadable + nothingChanged);
    return;
  }
  const std::optional<std::string> text = readFilterFile(path);
  if (!text) {
    Tell(Formatted(NO_FILTER_FILE, {path}) + nothingChanged);
    return;
  }
  auto prepared = FilterImport::prepare(*text, channel->bandCount, false);
  if (const FilterTextError* refusal = std::get_if<FilterTextError>(&prepared)) {
    const std::string where = refusal->lineNumber > 0 ? Formatted(REFUSED_LINE, {path, static_cast<long long>(refusal->lineNumber), refusal->reason})
                                                      : path + ": " + refusal->reason;
    Tell(where + nothingChanged);
    return;
  }
  const FilterImport& filters = std::get<FilterImport>(prepared);
  const std::vector<BandCodes> onUnit = BandsOnUnit(m_link, *channel);
  const std::vector<BandCodes> codes = filters.codesFrom(onUnit);
  const QString report = QString::fromStdString(FilterReport(filters, codes).text());

  ResponseGraph& graph = group.graph();
  // The overlay shows while the report is open; the finished connection below clears it on Apply
  // and on Cancel alike.
  graph.setOverlay(bandSections(filters.requestedBands()));
  m_report = new FilterReportDialog(QString::fromStdString(Formatted(REPORT_TITLE, {channel->name})), report, &m_window);
  // The dialog deletes itself on close, and the guarded m_report then turns null, which ends
  // waiting().
  m_report->setAttribute(Qt::WA_DeleteOnClose);
  // The unit's bands are read again at the moment of Apply, not taken from the time of import. The
  // codes are captured by value, and the connection belongs to the graph, so it ends if the graph
  // does.
  connect(m_report, &QDialog::accepted, &graph, [this, &group, channel, codes] { group.applyBands(BandsOnUnit(m_link, *channel), codes); });
  connect(m_report, &QDialog::finished, &graph, [&graph] { graph.setOverlay({}); });
  placeAbove(*m_report, graph);
  // open() shows the dialog window-modal and returns at once; the work continues in the connected
  // lambdas.
  m_report->open();
}

void EqualiserFilterFiles::fitTo(EqualiserGroup& group) {
  const EqualiserChannel* channel = ChannelOf(group);
  if (channel == nullptr || waiting()) return;
  ResponseGraph& graph = group.graph();
  m_fit = new MeasurementFitDialog(QString::fromStdString(Formatted(FIT_TITLE, {channel->name})), channel->bandCount, graph, &m_window);
  m_fit->setAttribute(Qt::WA_DeleteOnClose);
  connect(m_fit, &QDialog::accepted, &graph, [this, &group, channel] {
    const std::vector<BandCodes> onUnit = BandsOnUnit(m_link, *channel);
    std::vector<BandCodes> codes = onUnit;
    const std::vector<BandSetting>& fitted = m_fit->fittedBands();
    // Only the first min(unit, fitted) bands take fitted codes: with 10 bands on the unit and 8
    // fitted, bands 0–7 are replaced and bands 8–9 keep the unit's codes.
    for (std::size_t band = 0; band < std::min(codes.size(), fitted.size()); ++band) codes[band] = bandCodesOf(fitted[band]);
    group.applyBands(onUnit, codes);
  });
  placeAbove(*m_fit, graph);
  m_fit->open();
}

// Above the graph's plot where the screen has room, so that both responses stay in sight.
void EqualiserFilterFiles::placeAbove(QDialog& dialog, const ResponseGraph& graph) const {
  dialog.adjustSize();
  // The plot rectangle is moved into global coordinates so it can be compared with the screen.
  const QRect plot(graph.mapToGlobal(graph.plotRect().topLeft()), graph.plotRect().size());
  const QRect screen = m_window.screen()->availableGeometry();
  // The height of the title bar and frame, so that the whole window, not just its client area,
  // ends above the plot.
  const int frame = dialog.frameGeometry().height() - dialog.height();
  // Centred on the plot and clamped to the screen's top. With a plot top of 300, a height of 200
  // and a frame of 30 the y is 70; with a plot top of 150 it would be -80, so the screen top is
  // used.
  dialog.move(plot.center().x() - dialog.width() / 2, std::max(screen.top(), plot.top() - dialog.height() - frame));
}

void EqualiserFilterFiles::exportFrom(EqualiserGroup& group) {
  const EqualiserChannel* channel = ChannelOf(group);
  // Unlike import and fit, an export does not check waiting(), so it runs even while a dialog is
  // open.
  if (channel == nullptr) return;
  // Bands that cannot be exported are told before a file is asked for.
  const std::string failed = std::string(Texts().of(EXPORT_FAILED)) + "\n";
  const FilterExport exported = filterTextOf(BandsOnUnit(m_link, *channel));
  if (!exported.text) {
    Tell(failed + exported.refusal);
    return;
  }
  // Offers the channel's name, read as UTF-8, with ".txt" as the suggested file name.
  const QString chosen = chooseFile(FileUse::Export, QString::fromUtf8(channel->name.data(), static_cast<qsizetype>(channel->name.size())) + QStringLiteral(".txt"));
  if (chosen.isEmpty()) return;
  const std::string path = chosen.toStdString();
  FileReplacement file(path);
  // Success returns here; a failure of either open or commit drops through to the message.
  if (file.open() && file.commit(std::span(reinterpret_cast<const std::uint8_t*>(exported.text->data()), exported.text->size()))) return;
  const std::string reason = UnwritableFile(path);
  // Falls back to a plain "cannot write" message when no reason is given.
  Tell(failed + (reason.empty() ? "cannot write " + path : reason));
}
