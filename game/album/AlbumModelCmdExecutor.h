// Commands 768-771: the scenario builds the picture album's tree (adds
// directories and pictures, counts and removes entries). The tree is not
// saved; the scenario builds it again in its set-up code. The album window
// shares the root.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

#include <memory>

namespace qor {
class VariableManager;
class XekReader;
} // namespace qor

namespace velto {

namespace album {
class AlbumDirectory;
class AlbumImage;
} // namespace album

class AlbumModelCmdExecutor : public qor::CodeCmdExecutorImpl<AlbumModelCmdExecutor> {
public:
    static const Command commandTable[];

    AlbumModelCmdExecutor(qor::XekReader* scenario, qor::VariableManager* variables);
    ~AlbumModelCmdExecutor() override;

    // The directory "root"; path "/".
    const std::shared_ptr<album::AlbumDirectory>& getRoot() const { return root_; }

private:
    void addDirectoryCommand();
    void addPictureCommand();
    void countCommand();
    void removeCommand();

    // Null for -1.
    std::shared_ptr<album::AlbumImage> makeThumbnail(int resource) const;

    qor::XekReader* scenario_;
    qor::VariableManager* variables_;
    std::shared_ptr<album::AlbumDirectory> root_;
};

} // namespace velto
