// The pictures of one game screen, taken by an index range from the system
// image archive "velto_sys.iar" beside the scenario. A range loads all or
// nothing: one unreadable picture reports the archive and leaves the list
// empty, to be tried again by the next window of that kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {
class XekReader;
} // namespace qor

namespace velto {

class SystemImageList {
public:
    static constexpr const char* ArchiveName = "velto_sys.iar";
    // The failure text shows at most this many characters of the path.
    static constexpr std::size_t ShownPathLength = 256;

    // Pictures first..last (inclusive) of the archive. A list that already
    // holds pictures keeps them and succeeds. On failure a box names the
    // caller (UTF-8) and the archive's path, and the list is left empty.
    bool load(const qor::XekReader& reader, int first, int last, const char* callerName);

    // The picture standing for `index`, or the empty pointer outside the list.
    const std::shared_ptr<zolib2::Image>& at(int index) const;
    zolib2::Image* get(int index) const { return at(index).get(); }

    // Lets a range loaded for one mode be addressed as another's indices.
    void setFirstIndex(int first) { first_ = first; }
    int getFirstIndex() const { return first_; }
    int size() const { return static_cast<int>(images_.size()); }
    bool empty() const { return images_.empty(); }
    void clear();

    // Where the archive of this scenario is looked for.
    static std::string archivePath(const qor::XekReader& reader);
    // "%sにて\nシステム画像の読み込みに失敗しました。\nファイル[%.256s]を確認してください。"
    static std::string failureText(const std::string& callerName, const std::string& path);

private:
    std::vector<std::shared_ptr<zolib2::Image>> images_;
    int first_ = 0;
};

// The main menu's and the message box's pictures: loaded by the first
// window that needs them and kept until the program ends.
extern SystemImageList mainMenuImages;
extern SystemImageList msgBoxImages;

} // namespace velto
