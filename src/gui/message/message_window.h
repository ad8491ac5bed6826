#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

class YFMessageManager;
class YFMessageFaceWindow;

// Layout kinds of a message window.
constexpr int32_t MWK_FREE = 0;             // centred on its position, no face
constexpr int32_t MWK_LOWER = 1;            // standing on its position, no face
constexpr int32_t MWK_UPPER = 2;            // hanging from its position, no face
constexpr int32_t MWK_LOWER_LEFT_FACE = 3;  // lower, the face on the left
constexpr int32_t MWK_UPPER_RIGHT_FACE = 4; // upper, the face on the right

// One framed window of the story's text ("guimeswin"), typed line by line by the message
// manager's runner, optionally beside a face, and asking two-way choices with two buttons. It
// takes no pointer input itself; only its choice buttons do.
//
// The text is split only at its line feeds: a line wider than the text area runs on past the
// frame's right edge, and lines beyond the frame's height are drawn below it.
class YFMessageWindow : public YFPictureWindow {
public:
    static constexpr const char* kFramePicture = "mes_win1.pic";
    static constexpr uint32_t kCurrentColour = 0xFFFFFFFF;
    static constexpr uint32_t kDimmedColour = 0xD0E0E0F0;
    static constexpr int32_t kAdvance = 16; // every character advances 16 pixels

    YFMessageWindow() = default;
    ~YFMessageWindow() override = default;

    // A click of one of the choice buttons records its index.
    bool OnNotify(const YFWindowEvent& event) override;

    // The frame for the layout kind and, for the face kinds, the face window.
    void Build(YFMessageManager* manager, int32_t width, int32_t height, int32_t kind,
               const std::string& faceName);
    // Leaves choice mode, drops the line parts and stores the text split into lines: 1.
    int32_t SetText(const std::u16string& text);
    // The line, typing and marker parts made anew for the stored lines (not in choice mode).
    void LayoutLines();
    void ResetTyping();
    void FinishLine(int32_t line);
    void NextLine();
    // Shows the first count + 1 characters of the current line.
    void SetTypedCount(int32_t count);
    const std::u16string& GetLine(int32_t index) const;
    int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
    // The current window's text in full colour, every other one dimmed.
    void UpdateColours();
    int32_t ChangeFace(const std::string& faceName);
    void SetFaceMouthLevel(int32_t level);
    void SetAnimDebug(uint8_t on);
    // The question over the first line and two buttons below it: 1, or -1 when a button cannot
    // be registered (no button, no question then).
    int32_t AddChoiceButtons(const std::u16string& question, const std::u16string& choice1,
                             const std::u16string& choice2);
    void ClearChoices();

    YFMessageFaceWindow* GetFaceWindow() const;

    int32_t m_nChoiceMode = 0;
    int32_t m_nKind = MWK_FREE;
    YFMessageManager* m_pManager = nullptr; // not owned
    int32_t m_nCellWidth = 16;
    int32_t m_nLineHeight = 20;
    int32_t m_nLineGap = 0;
    float m_fFrameLeft = 0.0f;
    float m_fFrameTop = 0.0f;
    int32_t m_nChoiceWidth = 448;
    int32_t m_nMarginX = 0;
    int32_t m_nMarginY = 0;
    float m_fMessageSpeed = 5.0f; // characters per second
    int32_t m_nTypedCount = 0;
    int32_t m_nLineIndex = 0;
    int32_t m_nTypingPart = 0;
    int32_t m_nMarkerPart = 0;
    std::vector<int32_t> m_lineParts;
    std::vector<std::u16string> m_lines;
    float m_fVoiceVolume = 100.0f;
    uint8_t m_bHasVoice = 0;
    float m_fVoiceX = 0.0f, m_fVoiceY = 0.0f, m_fVoiceZ = 0.0f;
    uint8_t m_bVoiceHeadRelative = 0;
    int32_t m_nFaceWindowId = 0;
    int32_t m_nTextOriginX = 0;
    int32_t m_nTextOriginY = 0;
    uint8_t m_bAnimDebug = 0;
    int32_t m_nChosenIndex = -1;
    uint8_t m_bChosen = 1;
    int32_t m_nQuestionPart = 0;
    std::vector<int32_t> m_choiceButtonIds;

private:
    // Splits at line feeds, and only there.
    void SplitLines(const std::u16string& text);
    // The font cell and spacing of every text part.
    void TextCell(float* width, float* height, float* spacing) const;
    float LineX() const;
    float LineY(int32_t line) const;
    // The typing part, empty, and the marker at the start of the current line, both shown.
    void PlaceTyping();
};
