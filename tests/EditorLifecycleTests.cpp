#include "EditorTestSupport.h"

#include "BinaryData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define QUILLBEAT_TESTS_WITH_ASAN 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__)
 #define QUILLBEAT_TESTS_WITH_ASAN 1
#endif

#if QUILLBEAT_TESTS_WITH_ASAN
 #if __has_include (<sanitizer/allocator_interface.h>)
  #include <sanitizer/allocator_interface.h>
 #else
  // GCC's sanitizer runtime has the function but ships no header that declares it.
  extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
 #endif
#else
 #include <malloc.h>
#endif

namespace
{
    /** The bytes that the program's live heap blocks hold right now. */
    std::size_t heapBytesInUse()
    {
       #if QUILLBEAT_TESTS_WITH_ASAN
        return __sanitizer_get_current_allocated_bytes();
       #else
        // Blocks inside malloc's arenas, plus the large ones that it maps on their own, such as
        // decoded pictures.
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
       #endif
    }

    using EditorLifecycle = EditorFixture;
}

TEST_F (EditorLifecycle, OpeningAndClosingTheAboutWindowLeavesNothingBehind)
{
    constexpr int cycles = 200;
    constexpr int warmUpCycles = 50;

    // What one cycle leaves behind is the median of the heap's growth from one cycle to the next.
    // The total growth over many cycles is no measure of it: at a few cycles the heap rises in a
    // step of 30 to 90 KB and stays there, as buffers outside the product that only ever grow
    // (Xlib's event queue is one) reach a new high-water mark; on a busy machine such steps have
    // added up to 475 KB. Other cycles briefly hold 28 KB that the next one frees. Steps and
    // swings touch few cycles and leave the median alone. What every cycle does leave is about
    // 100 bytes: JUCE 7 makes an X colormap for every native window and never frees it, and Xlib
    // keeps a record of each. An About window left behind costs about 5 KB a cycle, and an
    // editor far more.
    constexpr std::int64_t mostBytesLeftPerCycle = 1024;

    // JUCE's image cache lets a decoded picture go some seconds after its last user has; holding
    // both pictures here keeps them decoded in the cache throughout, whatever the pace of the
    // cycles.

    const auto banner = juce::ImageCache::getFromMemory (BinaryData::quillbeat_banner_png,
                                                         BinaryData::quillbeat_banner_pngSize);
    const auto aboutPicture = juce::ImageCache::getFromMemory (BinaryData::quillbeat_about_space_png,
                                                               BinaryData::quillbeat_about_space_pngSize);
    ASSERT_TRUE (banner.isValid() && aboutPicture.isValid());

    auto& desktop = juce::Desktop::getInstance();
    const auto desktopComponentsBefore = desktop.getNumComponents();
    std::vector<std::int64_t> growthPerCycle;
    growthPerCycle.reserve (cycles); // so that the record itself does not grow the heap as it fills
    std::size_t heapAfterLastCycle = 0;

    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        makeEditor();
        putOnDesktop();

        Access::showAboutWindow (*editor);
        auto* window = Access::aboutWindow (*editor);
        ASSERT_NE (window, nullptr) << "cycle " << cycle;
        ASSERT_TRUE (window->isOnDesktop() && window->isVisible()) << "cycle " << cycle;

        window->closeButtonPressed();
        EXPECT_FALSE (window->isVisible()) << "cycle " << cycle;

        ASSERT_TRUE (runMessageLoopUntil ([this] { return Access::aboutWindow (*editor) == nullptr; }))
            << "cycle " << cycle << ": the closed About window was never deleted";

        editor.reset();
        ASSERT_EQ (desktop.getNumComponents(), desktopComponentsBefore)
            << "cycle " << cycle << ": a window is still on the desktop";

        const auto heap = heapBytesInUse();

        if (cycle > warmUpCycles)
            growthPerCycle.push_back ((std::int64_t) heap - (std::int64_t) heapAfterLastCycle);

        heapAfterLastCycle = heap;
    }

    auto sorted = growthPerCycle;
    std::sort (sorted.begin(), sorted.end());
    const auto medianGrowth = sorted[sorted.size() / 2];

    RecordProperty ("medianHeapGrowthPerCycle", std::to_string (medianGrowth));

    EXPECT_LE (medianGrowth, mostBytesLeftPerCycle)
        << "after " << warmUpCycles << " cycles, a cycle still leaves " << medianGrowth
        << " bytes behind (median over " << growthPerCycle.size() << " cycles; from "
        << sorted.front() << " to " << sorted.back() << ")";
}
