/*
 * Reads and writes mesh geometry and checks that it can be drawn. One Serialize serves both
 * directions, so the order of its calls is the record layout, and an animation record is a count
 * followed by whole vertex array records. CanDraw is separate from loading: Serialize does not
 * compare indices, vertices and centres with each other.
 */
#include "engine/model/vertex_array.h"

#include "engine/model/lit_vertex.h"

int32_t SerializeListCount(YFBinaryArchive& archive, int32_t* count, const char* what) {
    archive.SerializeInt(count);
    if (archive.IsLoading() && *count < 0)
        archive.Fail(std::string("negative count of ") + what);
    return 1;
}

// Joins two bytes, low byte first: 0x34, 0x12 gives 0x1234. There is no range check, so i must lie
// between 0 and IndexCount() - 1.
uint16_t YFVertexArray::IndexAt(int32_t i) const {
    const size_t at = static_cast<size_t>(i) * 2;
    return static_cast<uint16_t>(m_indexData[at] | (m_indexData[at + 1] << 8));
}

bool YFVertexArray::CanDraw(int32_t triangles, std::string* why) const {
    auto refuse = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (triangles < 0)
        return refuse("negative triangle count");
    if (m_vertexData.size() % yf::kLitVertexSize != 0)
        return refuse("vertex data is not whole 36-byte vertices");
    // Widened to 64 bits because three times a large count, such as 1,000,000,000, does not fit in
    // 32.
    const int64_t wanted = static_cast<int64_t>(triangles) * 3;
    if (m_indexed) {
        if (m_indexData.size() % 6 != 0)
            return refuse("index data is not whole triangles");
        const int32_t vertices = VertexCount();
        // Checks every index, including those beyond the requested triangles. With 4 vertices the
        // highest index accepted is 3.
        for (int32_t i = 0; i < IndexCount(); ++i)
            if (IndexAt(i) >= vertices)
                return refuse("an index names a vertex beyond the vertex data");
        if (wanted > IndexCount())
            return refuse("more triangles than the index data holds");
    } else if (wanted > VertexCount()) {
        return refuse("more triangles than the vertex data holds");
    }
    if (static_cast<int64_t>(m_triangleCentres.size()) < triangles)
        return refuse("fewer triangle centres than triangles");
    return true;
}

int32_t YFVertexArray::Serialize(YFBinaryArchive& archive) {
    // The centres are appended further down, so without clearing them a second load would keep the
    // old ones in front.
    if (archive.IsLoading()) {
        m_vertexData.clear();
        m_triangleCentres.clear();
        // Classes belong to the geometry that was classified; new geometry starts unclassified.
        m_triangleClasses.clear();
    }
    archive.SerializeTag("YFVERTEXARRAY");
    archive.SerializeBool(&m_flag);
    archive.SerializeBool(&m_indexed);
    archive.SerializeBlock(&m_vertexData);
    archive.SerializeBlock(&m_indexData);
    if (archive.IsLoading()) {
        m_vertexDataLength = static_cast<int32_t>(m_vertexData.size());
        m_indexDataLength = static_cast<int32_t>(m_indexData.size());
    }
    archive.SerializeVector3(&m_centre.x);
    // Storing writes this size; loading replaces it with the count from the record, which then
    // drives the loop.
    int32_t count = static_cast<int32_t>(m_triangleCentres.size());
    SerializeListCount(archive, &count, "triangle centres");
    if (archive.IsStoring()) {
        for (yf::math::Vector3& c : m_triangleCentres)
            archive.SerializeVector3(&c.x);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            yf::math::Vector3 c;
            archive.SerializeVector3(&c.x);
            m_triangleCentres.push_back(c);
        }
    }
    return 1;
}

int32_t YFVertexArrayAnim::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("YFVERTEXARRAYANIM");
    int32_t count = static_cast<int32_t>(m_frames.size());
    SerializeListCount(archive, &count, "vertex frames");
    if (archive.IsStoring()) {
        for (auto& frame : m_frames) {
            if (!frame)
                archive.Fail("a vertex animation frame is missing");
            frame->Serialize(archive);
        }
        return 1;
    }
    // Old frames are freed only after the new count has been read.
    m_frames.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto frame = std::make_unique<YFVertexArray>();
        frame->Serialize(archive);
        m_frames.push_back(std::move(frame));
    }
    return 1;
}
