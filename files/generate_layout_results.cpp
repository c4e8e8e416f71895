// What generation does with the font's layout outside the writers: the
// offer to rebuild an outdated "kern" feature in the working copy, and the
// VOLT table kept in the user's font afterwards.
#include <cstring>

#include "files/generate.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/layout/kern_feature_rebuild.h"
#include "model/layout/ot_data.h"

bool OfferKernFeatureRebuild(GENERATE_JOB& job, FONT* copy) {
  const FONT* user = job.font;
  if (!job.interactive || job.host == nullptr || user == nullptr || copy == nullptr) return false;
  if (user->kerning_modified == 0 || user->layout == nullptr || user->layout->FindFeatureInfo("kern") < 0)
    return false;
  if (job.index >= 0) job.host->MakeCurrent(job.index);
  if (job.host->AskRebuildKernFeature() != 1) return false;
  return RebuildKernFeature(copy, -1, &copy->info.weight_vector);
}

void KeepGeneratedVoltTable(GENERATE_JOB& job, const FONT& copy) {
  FONT* user = job.font;
  if (user == nullptr || job.params.TTEExportVOLT == 0) return;
  const int32_t made = copy.FindTrueTypeTable("TSIV");
  const TT_CUSTOM_TABLE* volt = made >= 0 ? copy.truetypetables.data[made] : nullptr;
  if (volt == nullptr || volt->data == nullptr || volt->size <= 0) return;
  const int32_t at = user->FindTrueTypeTable("TSIV");
  TT_CUSTOM_TABLE* kept = at >= 0 ? user->truetypetables.data[at] : nullptr;
  if (kept != nullptr && kept->size == volt->size && kept->data != nullptr &&
      std::memcmp(kept->data, volt->data, size_t(volt->size)) == 0)
    return;
  if (kept == nullptr) {
    kept = new TT_CUSTOM_TABLE();
    kept->tag = volt->tag;
    user->truetypetables.Append(&kept, 1);
  }
  const int32_t skip = kept->extra;  // the custom tables question's mark stays
  kept->SetData(volt->data, volt->size);
  kept->extra = skip;
  user->SetModified(1);
}
