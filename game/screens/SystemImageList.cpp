/*
 * Loads a run of numbered pictures from one archive and hands them out by their archive number.
 * Loading is all or nothing: one missing picture brings up an error box and empties the list, so a
 * later call tries again.
 */
#include "game/screens/SystemImageList.h"

#include "baselib/image/IarArchive.h"
#include "baselib/platform/GameFiles.h"
#include "baselib/platform/MessageBox.h"
#include "engine/script/XekReader.h"

#include <optional>

namespace velto {

SystemImageList mainMenuImages;
SystemImageList msgBoxImages;

namespace {

// Cut after `count` characters, never inside one (the path is UTF-8).
std::string firstCharacters(const std::string& text, std::size_t count)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are taken along with their lead byte:
    // "aエb" cut after 2 characters keeps 1 + 3 = 4 bytes.
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size() && n < count; ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

} // namespace

bool SystemImageList::load(const qor::XekReader& reader, int first, int last, const char* callerName)
{
    // The range is not compared, so windows sharing a list must ask for the same first and last.
    if (!images_.empty())
        return true;
    const std::string path = archivePath(reader);
    first_ = first;
    int failed = 0;
    for (int i = first; i <= last; ++i) {
        std::shared_ptr<zolib2::Image> image = zolib2::loadIarImage(path.c_str(), i);
        if (!image)
            ++failed;
        images_.push_back(std::move(image));
    }
    if (failed == 0)
        return true;
    zolib2::platform::showMessageBox(failureText(callerName ? callerName : "", path), "エラー報告",
                                     zolib2::platform::MB_OK);
    // Without this, the next load would take the partly filled list for a complete one.
    clear();
    return false;
}

const std::shared_ptr<zolib2::Image>& SystemImageList::at(int index) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::shared_ptr<zolib2::Image> none;
    // Widened first so the subtraction cannot overflow; with first_ 117, index 120 gives position
    // 3.
    const long long i = static_cast<long long>(index) - first_;
    if (i < 0 || i >= static_cast<long long>(images_.size()))
        return none;
    return images_[static_cast<std::size_t>(i)];
}

void SystemImageList::clear()
{
    images_.clear();
}

std::string SystemImageList::archivePath(const qor::XekReader& reader)
{
    std::optional<std::string> path = zolib2::platform::resolveGameFile(reader.getDirectory(), ArchiveName);
    // An unresolved name still yields a path, so the failure box can show which file was wanted.
    return path ? *path : zolib2::platform::joinPath(reader.getDirectory(), ArchiveName);
}

std::string SystemImageList::failureText(const std::string& callerName, const std::string& path)
{
    return callerName + "にて\nシステム画像の読み込みに失敗しました。\nファイル[" +
           firstCharacters(path, ShownPathLength) + "]を確認してください。";
}

} // namespace velto
