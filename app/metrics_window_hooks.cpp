/*
 * Installs the metrics window's copy-metrics prompt and loads its Metrics.txt template from the
 * user and PC application folders.
 */
#include "app/metrics_window_hooks.h"

#include "dialogs/copy_metrics_dlg.h"
#include "model/options/options.h"
#include "views/metrics/metrics_frame.h"
#include "views/metrics/metrics_templates.h"

namespace {

bool AskCopyMetrics(CWnd* parent, COPY_METRICS_CHOICE& choice) {
  CCopyMetricsDlg dialog(parent);
  dialog.font = choice.font;
  dialog.candidates = choice.candidates;
  dialog.prompt = choice.prompt;
  dialog.optionText = choice.option;
  // Only OK writes the ticked glyphs and the sidebearings-only option back into the choice.
  if (dialog.DoModal() != IDOK) return false;
  choice.ticked.Assign(&dialog.result);
  choice.sidebearingsOnly = dialog.option;
  return true;
}

}  // namespace

void InstallMetricsWindowHooks() {
  SetCopyMetricsPrompt(AskCopyMetrics);
  const OPTIONS& options = GlobalOptions();
  LoadMetricsTemplate(options.ApplicationPathUser, options.ApplicationPathPC, "Metrics.txt");
}
