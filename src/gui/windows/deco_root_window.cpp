/*
 * Keeps a table from image name to window id, while the windows themselves belong to the window
 * manager. Creation registers a window, sets up its picture, hangs it as a child and enters the
 * name last, so a failed setup leaves no entry. Removal takes the name out first and destroys the
 * window after.
 */
#include "gui/windows/deco_root_window.h"

#include <memory>

#include "gui/windows/deco_image_window.h"
#include "gui/windows/window_manager.h"

YFDecoRootWindow::~YFDecoRootWindow() {
    ClearImageTables();
}

void YFDecoRootWindow::UpdateLayout() {
    // Script coordinates stay in the design space whatever the screen size.
    YFGuiRect rect;
    const YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    if (root && root->GetScreenRect(&rect) > 0) {
        // A root of 1600 x 1200 gives 2.0 on both axes, so a picture at (100, 50) lands 200 right
        // and 100 down. Without a root rectangle the last scale stays.
        m_fLocalScaleX = rect.width / m_fDesignWidth;
        m_fLocalScaleY = rect.height / m_fDesignHeight;
    }
    YFGuiWindow::UpdateLayout();
}

int32_t YFDecoRootWindow::CreateImage(const std::string& imageName, const std::string& group,
                                      const std::string& fileName, float x, float y, float width,
                                      float height, float rotation, float srcX, float srcY, float srcWidth,
                                      float srcHeight, float srcRotation, int32_t depthOffset,
                                      uint32_t colour) {
    if (m_imageTable.count(imageName) != 0)
        return kResultExists;
    auto image = std::make_unique<YFDecoImageWindow>();
    // Taken before registering, because the manager owns the window from then on.
    YFDecoImageWindow* window = image.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(image, "deco_img_win");
    if (id == 0)
        return -1;
    // The window carries the position, so it scales with the root from its own corner.
    const int32_t spriteId = window->SetupImage(group, fileName, 0.0f, 0.0f, width, height, rotation, srcX,
                                                srcY, srcWidth, srcHeight, srcRotation, depthOffset, colour);
    // A named picture that cannot be loaded fails the image rather than showing a white quad.
    if (spriteId == 0 || (!fileName.empty() && window->m_textureIds.empty())) {
        YFWindowManager::Instance().DestroyWindow(id);
        return -1;
    }
    AddChild(id, x, y);
    m_imageTable[imageName] = id;
    return 1;
}

int32_t YFDecoRootWindow::FindImageId(const std::string& imageName) const {
    auto it = m_imageTable.find(imageName);
    return it == m_imageTable.end() ? 0 : it->second;
}

YFGuiWindow* YFDecoRootWindow::FindImageWindow(const std::string& imageName) const {
    return YFWindowManager::Instance().FindWindow(FindImageId(imageName));
}

int32_t YFDecoRootWindow::RemoveImage(const std::string& imageName) {
    auto it = m_imageTable.find(imageName);
    if (it == m_imageTable.end())
        return kResultNotFound;
    // Copied out first, because the erase invalidates the iterator.
    const int32_t id = it->second;
    m_imageTable.erase(it);
    YFWindowManager::Instance().DestroyWindow(id);
    return 1;
}

void YFDecoRootWindow::ClearImageTables() {
    // The loop runs over a local map, so it does not depend on m_imageTable while windows are
    // destroyed. A second call finds nothing left to destroy.
    const std::map<std::string, int32_t> table = std::move(m_imageTable);
    m_imageTable.clear();
    for (const auto& entry : table)
        YFWindowManager::Instance().DestroyWindow(entry.second);
}
