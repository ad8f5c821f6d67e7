/*
 * Turns a LinkReport into the text the user sees. WordLinkReport picks out the kinds shown in the
 * system's box, whose text comes from the helpers named for them, and the preset save, which also
 * gets a caption; every other kind goes through Skinned. Skinned mostly looks up a UI text by
 * index in the current language from Texts(), adding the report's name or number where the kind
 * carries one. ProgressCaption does the same for progress stages.
 */
#include "wording/LinkReportText.h"

#include <array>

#include "link/FirmwareUpgrade.h"
#include "link/UnitAccess.h"
#include "texts/UiText.h"

namespace {

std::string Text(int index) { return std::string(Texts().of(index)); }

// Given here as a UiText rather than an index, so it goes through the of overload that takes one.
constexpr UiText WORKER_NOT_STARTED = {"创建串口发送线程失败！", "創建串口發送線程失敗！", "The link's thread could not be started!"};

// Indexed by report.number - 1, so a WrongPackage number runs from 1 to UPGRADE_TARGET_COUNT;
// number 2 gives TEXT_NOT_PANEL_PACKAGE.
constexpr std::array<int, UPGRADE_TARGET_COUNT> WRONG_PACKAGE_TEXTS{TEXT_NOT_DSP_PACKAGE, TEXT_NOT_PANEL_PACKAGE, TEXT_NOT_COMM_PACKAGE};

std::string Skinned(LinkReportKind kind, const LinkReport& report) {
  switch (kind) {
    case LinkReportKind::WorkerNotStarted: return std::string(Texts().of(WORKER_NOT_STARTED));
    case LinkReportKind::WrongModel: return Text(TEXT_WRONG_MODEL);
    case LinkReportKind::NoFileName: return Text(TEXT_ENTER_FILE_NAME);
    case LinkReportKind::SaveFailed: return Text(TEXT_SAVE_FAILED);
    case LinkReportKind::LinkFailed: return Text(TEXT_LINK_FAILED);
    case LinkReportKind::PresetSaved: return report.name;
    case LinkReportKind::NoFile: return Text(TEXT_NO_FILES);
    case LinkReportKind::FileFormatError: return Text(TEXT_FILE_FORMAT_ERROR);
    case LinkReportKind::RecallFailed: return Text(TEXT_RECALL_FAILED);
    case LinkReportKind::ModeStored: return Text(TEXT_SAVED);
    case LinkReportKind::StoreFailed: return Text(TEXT_STORE_FAILED);
    case LinkReportKind::UpgradeFailed: return Text(TEXT_UPGRADE_FAILED);
    case LinkReportKind::UpgradeInterrupted: return Text(TEXT_UPGRADE_INTERRUPTED);
    case LinkReportKind::UpgradeSucceeded: return Text(TEXT_UPGRADE_SUCCESS);
    case LinkReportKind::BadPageSize:
      return std::string(PAGE_SIZE_RULE) + ", not " + std::to_string(report.number) + ".\n" + Text(TEXT_UPGRADE_FAILED);
    case LinkReportKind::PackageUnreadable: return Text(TEXT_OPEN) + " " + report.name + " " + Text(TEXT_UPGRADE_FAILED);
    case LinkReportKind::PackageDamaged:
      return report.name + ": " + std::string(DescribePackageError(report.packageError)) + "\n" + Text(TEXT_UPGRADE_FAILED);
    case LinkReportKind::PackageEmpty: return report.name + ": the package holds no image\n" + Text(TEXT_UPGRADE_FAILED);
    case LinkReportKind::WrongPackage: return Text(WRONG_PACKAGE_TEXTS[static_cast<std::size_t>(report.number - 1)]);
    // Kinds without a case here give an empty text.
    default: return {};
  }
}

}  // namespace

WordedReport WordLinkReport(const LinkReport& report) {
  switch (report.kind) {
    case LinkReportKind::ChannelBlocked: return {BlockedChannelText(report.name), {}, true};
    case LinkReportKind::LockUnusable: return {UnusableLockText(report.name, report.detail), {}, true};
    case LinkReportKind::NoAccess: return {NoAccessText(report.detail), {}, true};
    // The preset's name is the text and the saved notice the caption; Skinned would give the name
    // alone.
    case LinkReportKind::PresetSaved: return {report.name, Text(TEXT_SAVED), false};
    default: return {Skinned(report.kind, report), {}, false};
  }
}

std::string ProgressCaption(ProgressStage stage) {
  switch (stage) {
    case ProgressStage::ReadingUnit: return Text(TEXT_READING_DEVICE);
    case ProgressStage::UpdatingDisplay: return Text(TEXT_UPDATING_DISPLAY);
    case ProgressStage::UpdatingUnit: return Text(TEXT_UPDATING_DEVICE);
    case ProgressStage::Recalling: return Text(TEXT_RECALL) + "...";
    case ProgressStage::Upgrading: return Text(TEXT_UPGRADING_DEVICE);
  }
  return {};
}
