// The program's RTF writer: a document of paragraphs and runs (see
// RtfReader.h) as RTF text, written with the control words the reader knows,
// so that what is written reads back to the same paragraphs, runs, formats,
// tab stops and tables. Characters outside Windows-1252 are written as
// "\uN?" with "?" as the fallback for readers that do not know "\u".
#pragma once
#include "platform/richedit/RtfReader.h"

// Every paragraph is ended by "\par", as other programs write RTF; the empty
// paragraph the reader opens after a closing "\par" is not written.
QString WriteRtf(const TRtfDocument& Doc);

// The paragraphs of the text: all but an empty last one (the paragraph a
// closing "\par" opens).
size_t RtfTextParagraphCount(const TRtfDocument& Doc);

// Adjacent runs of one format joined into one run (the reader gives a run per
// word); tabs and line breaks stay runs of their own, empty runs are dropped.
std::vector<TRtfRun> JoinRuns(const std::vector<TRtfRun>& Runs);
