// The Type 1 route of the save-and-generate dispatcher (codes 1 PFB and 2
// PFA; 20 and 21 ask for all masters). The font is written through
// T1ESTREAM (formats/type1/t1_writer.h) into a temporary file beside the
// target, which replaces the target only when the whole program was
// written. The metrics files follow beside it (ExportMetricsFiles): the
// instance's AFM ("T1AFM"), INF and PFM ("T1PFM"), or for a program of all
// masters one multiple-master metrics file.
#pragma once
#include <cstdint>

#include "files/generate.h"

// The Type 1 write flags the dispatcher composes from the job's parameters,
// the font and the open-contours answer.
uint32_t Type1WriteFlags(const GENERATE_JOB& job, int32_t openContoursAnswer);
// The metrics files' flags: 0x1 PFM, 0x2 AFM, 0x4 single instance.
uint32_t Type1MetricsFlags(const GENERATE_JOB& job);

// Writes job.font to job.path (with job.multipleMaster a program of all
// masters, else the font's instance): 0, kGenerateCancelled for a failed or
// cancelled write (messageId gets the writer's reason, or 63831 when the
// font was written but a metrics file could not be), or the dispatcher's
// code of a file that could not be replaced.
int32_t GenerateType1(GENERATE_JOB& job, uint32_t* messageId = nullptr);

// The encoding question, asked only interactively when the write flags'
// encoding choice is not StandardEncoding, the font is shown through an
// encoding other than 1, 2 and 8 and its MS character set is 0: the answer
// is put into font's MS character set (the generation's copy). kGenerateOk,
// or kGenerateCancelled when the question was cancelled.
int32_t AskType1EncodingQuestion(GENERATE_JOB& job, FONT* font, uint32_t flags);

// Installs the route for codes 1 and 2.
void RegisterType1Routes();
