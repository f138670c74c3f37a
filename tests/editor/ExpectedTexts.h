/*
 * A table of the editor's user-facing texts in both languages, keyed by hint key, plus the default
 * hint and the Japanese labels painted on the window, all as UTF-8 literals. The tests compare the
 * editor's output with these rows and pass every Japanese string to the glyph check, so a change
 * made on only one side fails until the other matches.
 */
#pragma once

// The editor's texts as the user must read them, written out independently
// of the code that shows them.
namespace ExpectedTexts
{
// One row: the case-sensitive key passed to TarwenEditor::hintText, with the Japanese and English
// text it must give.
struct Hint
{
    const char* key;
    const char* japanese;
    const char* english;
};

// inline constexpr gives every test file that includes this header one shared definition; rows are
// read in order but no test depends on that order.
inline constexpr Hint hints[] {
    { "warmth",
      "声が細い・軽いと感じたら上げます。上げすぎてもこもらないよう、自動で抑えます",
      "Turn up if your voice sounds thin or light. It won't get muddy; that is held back for you." },
    { "presence",
      "ゲーム音や BGM に声が埋もれるなら上げます。点が光っている間は、サ行が痛くならないよう抑えています",
      "Turn up if game audio or music buries your voice. While the dot is lit, harsh S sounds are softened." },
    { "control",
      "叫んだときに割れる、声の大きさがばらつくなら上げます。外側が光っている間、大きすぎる声を抑えています",
      "Turn up if shouts distort or your volume jumps around. While the ring glows, loud peaks are held back." },
    { "noise",
      "キーボードやエアコンの音が気になるなら上げます。点が光っている間、雑音を消しています。声の頭が切れたら下げてください",
      "Turn up if keyboard or fan noise bothers you. While the dot is lit, noise is removed. Turn down if words get cut." },
    { "out",
      "話しているときにバーが帯の中に入っていれば、配信で聞きやすい大きさです",
      "If the bar stays inside the band while you talk, your voice is at an easy-to-hear streaming level." },
    { "auto",
      "押してから普段どおり 10 秒話すと、声とマイクに合わせて 4 つのノブを合わせます。もう一度押すと中止します",
      "Press, then talk normally for 10 seconds to set all four knobs for your voice and mic. Press again to cancel." },
    { "proClean",
      "Pro 版の機能です。叫び声や声の大きさのばらつきを抑え、話していない間の雑音を消します",
      "Pro feature. Tames shouts and uneven volume, and removes noise while you are not talking." },
    { "proAuto",
      "Pro 版の機能です。10 秒話すだけで、声とマイクに合わせて 4 つのノブを合わせます",
      "Pro feature. Talk for 10 seconds and all four knobs are set for your voice and mic." },
};

// Expected when no hint key applies, for example while the pointer is over the hint bar or outside
// the window.
inline constexpr const char* defaultHintJapanese = "ノブにマウスを乗せると、何が良くなるかをここに出します";
inline constexpr const char* defaultHintEnglish = "Hover over a knob to see what it improves.";

// The Japanese texts painted on the window itself.
inline constexpr const char* paintedJapanese[] {
    "声を作る", "整える", "声の太さ", "抜けの良さ", "音量を揃える", "雑音を消す",
    "声の大きさ", "サ行を抑え中", "雑音を消し中", "おまかせ",
};
} // namespace ExpectedTexts
