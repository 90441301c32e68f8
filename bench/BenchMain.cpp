/*
 * Runs every registered benchmark through a RatioReporter, then prints named pairs of results as
 * ratios: a measured benchmark's time over a baseline's, which reads the same across machines.
 * printRatio shows the median, and the lowest and highest when there were several runs.
 * printPerItemRatio divides the median by how many times more items the measured benchmark
 * handles. printCounter prints a user counter's median instead of a ratio. Each line prints only
 * when the reporter returns runs for its names, so a run filtered to a few benchmarks prints only
 * what it measured.
 */
#include "DocumentXmlBench.h"
#include "RatioReporter.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <string>
#include <utility>

namespace
{
void printRatio (const RatioReporter& reporter, const char* label, const char* measured, const char* baseline)
{
    // A runs value of zero or less prints nothing, and one run has no spread to show.
    const auto ratio = reporter.ratioOf (measured, baseline);

    if (ratio.runs == 1)
        std::printf ("%-48s %8.2f x  (%s / %s)\n", label, ratio.median, measured, baseline);
    else if (ratio.runs > 1)
        std::printf ("%-48s %8.2f x  (%.2f to %.2f over %d runs; %s / %s)\n", label, ratio.median, ratio.lowest, ratio.highest, ratio.runs, measured, baseline);
}
void printCounter (const RatioReporter& reporter, const char* label, const char* measured, const char* counter)
{
    // Prints the counter's median alone, with no baseline, rounded to whole units.
    const auto value = reporter.counterOf (measured, counter);

    if (value.runs > 0)
        std::printf ("%-48s %10.0f  (%s of %s)\n", label, value.median, counter, measured);
}

// For benchmarks of n items against the same one of fewer: the time per item, against the time per
// item of the baseline.
void printPerItemRatio (const RatioReporter& reporter, const char* label, const char* measured, const char* baseline, double itemRatio)
{
    // For example, 250 ms over 100,000 items against 1 ms over 1,000 gives a median of 250;
    // divided by an itemRatio of 100, that prints 2.50 x, each item costing two and a half times
    // as much.
    const auto ratio = reporter.ratioOf (measured, baseline);

    if (ratio.runs > 0)
        std::printf ("%-48s %8.2f x  (per item; %s / %s)\n", label, ratio.median / itemRatio, measured, baseline);
}

// Each kind of document item written and read, 100,000 of them against 1,000.
void printDocumentRatios (const RatioReporter& reporter)
{
    // For each kind K this pairs BM_WriteK/100000 with BM_WriteK/1000, and BM_ReadK the same way.
    for (const auto* kind : DocumentXmlBench::kindNames)
    {
        // Taking operation as std::string makes == compare text rather than pointers.
        for (const std::string operation : { "write", "read" })
        {
            const auto benchmark = std::string (operation == "write" ? "BM_Write" : "BM_Read") + kind;
            const auto label = "document " + operation + ", 100,000 " + kind + " (goal: 2)";
            // The itemRatio of 100 is 100,000 items over 1,000.
            printPerItemRatio (reporter, label.c_str(), (benchmark + "/100000").c_str(), (benchmark + "/1000").c_str(), 100.0);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Lives until main returns, so JUCE stays initialised through every benchmark and the printing
    // after them.
    juce::ScopedJuceInitialiser_GUI juce;
    // Lets Google Benchmark take its own flags, such as a filter, from the command line before
    // anything runs.
    benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    // The reporter keeps each result as it is reported, so that the pairs below can be looked up
    // by name afterwards.
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\nRatios measured in this run:\n");
    // Each pair puts a benchmark over a simpler one of the same size, such as a plain copy of the
    // block, a bare FFT or a fill of the frame.
    printRatio (reporter, "processBlock, stereo block of 512", "BM_ProcessBlockStereo512", "BM_CopyStereo512");
    printRatio (reporter, "  the block copied into two queue-sized rings", "BM_CopyStereo512IntoRings", "BM_CopyStereo512");
    printRatio (reporter, "  processBlock against those ring copies", "BM_ProcessBlockStereo512", "BM_CopyStereo512IntoRings");
    printRatio (reporter, "analyzer frame at order 13 (hop of 4096)", "BM_AnalyzerFrameOrder13", "BM_BareFftwOrder13");
    printRatio (reporter, "analyzer frame at order 16 (hop of 32768)", "BM_AnalyzerFrameOrder16", "BM_BareFftwOrder16");
    printRatio (reporter, "display tick at order 13, stereo, tilt, 31 bands", "BM_SpectrumTickOrder13", "BM_BareFftwOrder13");
    printRatio (reporter, "display tick at order 16 (goal: at most 1)", "BM_SpectrumTickOrder16", "BM_BareFftwOrder16");
    printRatio (reporter, "busy editor frame 900x568, order 13", "BM_EditorFrame900x568Order13", "BM_Fill900x568");
    printRatio (reporter, "busy editor frame 900x568, order 16", "BM_EditorFrame900x568Order16", "BM_Fill900x568");
    printRatio (reporter, "busy editor frame 1800x1068, order 13", "BM_EditorFrame1800x1068Order13", "BM_Fill1800x1068");
    printRatio (reporter, "busy editor frame 1800x1068, order 16", "BM_EditorFrame1800x1068Order16", "BM_Fill1800x1068");
    printRatio (reporter, "  busy against empty document, 900x568", "BM_EditorFrame900x568Order13", "BM_EmptyEditorFrame900x568Order13");
    printRatio (reporter, "  busy against empty document, 1800x1068", "BM_EditorFrame1800x1068Order13", "BM_EmptyEditorFrame1800x1068Order13");
    printRatio (reporter, "  busy, its strokes hidden, against empty, 900x568", "BM_StrokesHiddenEditorFrame900x568Order13", "BM_EmptyEditorFrame900x568Order13");
    printRatio (reporter, "  busy, its strokes hidden, against empty, 1800x1068", "BM_StrokesHiddenEditorFrame1800x1068Order13", "BM_EmptyEditorFrame1800x1068Order13");
    // A suffix after a slash names one argument of a benchmark, so /1 over /0 is the cost of one
    // snapshot against none.
    printRatio (reporter, "  busy, 1 snapshot against none, 900x568", "BM_EditorFrame900x568BySnapshots/1", "BM_EditorFrame900x568BySnapshots/0");
    printRatio (reporter, "  busy, 8 snapshots against 1, 900x568", "BM_EditorFrame900x568BySnapshots/8", "BM_EditorFrame900x568BySnapshots/1");
    printRatio (reporter, "  measurement dragged, 10 snapshots against 1", "BM_EditorFrame900x568DraggingBySnapshots/10", "BM_EditorFrame900x568DraggingBySnapshots/1");
    printRatio (reporter, "  measurement dragged, 100 snapshots against 1 (goal: at most 1.5)", "BM_EditorFrame900x568DraggingBySnapshots/100", "BM_EditorFrame900x568DraggingBySnapshots/1");
    printRatio (reporter, "  order 16 against 13, 900x568", "BM_EditorFrame900x568Order16", "BM_EditorFrame900x568Order13");
    printRatio (reporter, "  order 16 against 13, 1800x1068", "BM_EditorFrame1800x1068Order16", "BM_EditorFrame1800x1068Order13");
    printRatio (reporter, "  painting alone, order 16 against 13, 900x568", "BM_Repaint900x568Order16", "BM_Repaint900x568Order13");
    printRatio (reporter, "  painting alone, order 16 against 13, 1800x1068", "BM_Repaint1800x1068Order16", "BM_Repaint1800x1068Order13");
    printRatio (reporter, "  of which the display tick, 900x568, order 13", "BM_DisplayTick900x568Order13", "BM_Fill900x568");
    printRatio (reporter, "  of which the display tick, 900x568, order 16", "BM_DisplayTick900x568Order16", "BM_Fill900x568");
    printRatio (reporter, "  of which the repaint, 900x568, order 13", "BM_Repaint900x568Order13", "BM_Fill900x568");
    printRatio (reporter, "  of which the repaint, 1800x1068, order 13", "BM_Repaint1800x1068Order13", "BM_Fill1800x1068");
    // 10,000 measurements are 100 times the 100 of the baseline, hence the divisor of 100; the
    // 1,000 below are 10 times as many.
    printPerItemRatio (reporter, "busy frame, 10,000 measurements (goal: 2)", "BM_EditorFrame900x568ByMeasurements/10000", "BM_EditorFrame900x568ByMeasurements/100", 100.0);
    printPerItemRatio (reporter, "  1,000 measurements", "BM_EditorFrame900x568ByMeasurements/1000", "BM_EditorFrame900x568ByMeasurements/100", 10.0);
    printPerItemRatio (reporter, "  one dragged, 10,000 measurements (goal: 2)", "BM_EditorFrame900x568DraggingByMeasurements/10000", "BM_EditorFrame900x568DraggingByMeasurements/100", 100.0);
    printPerItemRatio (reporter, "  one dragged, 1,000 measurements", "BM_EditorFrame900x568DraggingByMeasurements/1000", "BM_EditorFrame900x568DraggingByMeasurements/100", 10.0);
    // The first argument of the settings benches selects the form, 0 to 2 for XML, binary and
    // compressed; the second is the key count.
    for (const auto& [form, formName] : { std::pair ("0", "XML"), std::pair ("1", "binary"), std::pair ("2", "compressed") })
    {
        for (const auto& [benchmarkName, operation] : { std::pair ("BM_SettingsLoad", "load"), std::pair ("BM_SettingsSave", "save") })
        {
            const auto label = std::string ("settings ") + operation + ", 100,000 keys, " + formName + " (goal: 2)";
            const auto measured = std::string (benchmarkName) + "/" + form + "/100000";
            const auto baseline = std::string (benchmarkName) + "/" + form + "/1000";
            printPerItemRatio (reporter, label.c_str(), measured.c_str(), baseline.c_str(), 100.0);
        }
    }
    // Each guard shape is compared at 409,600 against 4,096, which is 100 times the size.
    for (const auto* shape : { "AttributesAtTheElementBound", "DistinctNamesDescending", "LongNamesDescending", "OneNameInEveryElement" })
    {
        const auto name = std::string ("BM_Guard") + shape;
        const auto label = std::string ("stored-state guard, ") + shape + " (goal: at most 1)";
        printPerItemRatio (reporter, label.c_str(), (name + "/409600").c_str(), (name + "/4096").c_str(), 100.0);
    }
    printDocumentRatios (reporter);
    // Argument 0, 1 or 2 picks the same hostile text in both benches, and the plain state matches
    // that text's length.
    printRatio (reporter, "state refused: nesting behind a comment", "BM_LoadHostileState/0", "BM_LoadPlainStateOfHostileLength/0");
    printRatio (reporter, "state refused: an entity expanded for ever", "BM_LoadHostileState/1", "BM_LoadPlainStateOfHostileLength/1");
    printRatio (reporter, "state refused: an entity ending in a reference", "BM_LoadHostileState/2", "BM_LoadPlainStateOfHostileLength/2");
    // 131073 and 65537 are the bin counts (2 << order) + 1 of orders 16 and 15; a fixed iteration
    // count becomes part of the registered name, so the names must carry it.
    printRatio (reporter, "edit after an undo, 25 snapshots, order 16 to 15", "BM_EditAfterUndoOverSnapshots/131073/iterations:25", "BM_EditAfterUndoOverSnapshots/65537/iterations:25");
    printRatio (reporter, "40 measure clicks over a stroke of 20,000 points", "BM_MeasureClicksOverStroke/1250", "BM_MeasureClicksOverStroke/16");
    // Reads the bytesPerUndoState counter of that run, a byte count and not a ratio.
    printCounter (reporter, "  bytes each click's undo state holds, 20,000 points", "BM_MeasureClicksOverStroke/1250", "bytesPerUndoState");
    printCounter (reporter, "  the same over 256 points", "BM_MeasureClicksOverStroke/16", "bytesPerUndoState");
    // Shutdown comes after the printing, since the reporter's results are read before it.
    benchmark::Shutdown();
    return 0;
}
