// The nodes of the picture album's tree, which the scenario builds at
// start-up: directories and pictures, each named by one path segment and
// shown with a title and a thumbnail.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velto::album {

class AlbumImage;

class AlbumElement {
public:
    AlbumElement(std::string name, std::string title, std::shared_ptr<AlbumImage> thumbnail)
        : name_(std::move(name)), title_(std::move(title)), thumbnail_(std::move(thumbnail))
    {
    }
    virtual ~AlbumElement() = default;

    const std::string& getName() const { return name_; }
    const std::string& getTitle() const { return title_; }
    // May be null.
    const std::shared_ptr<AlbumImage>& getThumbnail() const { return thumbnail_; }

private:
    std::string name_;
    std::string title_;
    std::shared_ptr<AlbumImage> thumbnail_;
};

class AlbumPicture : public AlbumElement {
public:
    AlbumPicture(std::string name, std::string title, std::shared_ptr<AlbumImage> thumbnail,
                 std::shared_ptr<AlbumImage> picture)
        : AlbumElement(std::move(name), std::move(title), std::move(thumbnail)), picture_(std::move(picture))
    {
    }

    // What the picture view shows; may be null.
    const std::shared_ptr<AlbumImage>& getPicture() const { return picture_; }

private:
    std::shared_ptr<AlbumImage> picture_;
};

// Children keep their insertion order, and no two share a name.
class AlbumDirectory : public AlbumElement {
public:
    using AlbumElement::AlbumElement;

    const std::vector<std::shared_ptr<AlbumElement>>& getChildren() const { return children_; }
    // Byte-wise name match; null when there is none.
    std::shared_ptr<AlbumElement> findChild(const std::string& name) const;
    // False, and nothing added, when a child of that name exists.
    bool addChild(std::shared_ptr<AlbumElement> child);
    // False when there is no child of that name.
    bool removeChild(const std::string& name);
    void removeAllChildren() { children_.clear(); }

private:
    std::vector<std::shared_ptr<AlbumElement>> children_;
};

} // namespace velto::album
