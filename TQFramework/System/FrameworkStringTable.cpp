// The framework's built-in string table: its texts in the nine languages the
// framework ships, English first.
#include "TQFramework/System/StringTable.h"

#include <cstddef>
#include <iterator>

namespace TQ {
namespace {

// The position of a language here is the column of its text in the rows below, so an entry added
// or moved here must be matched in each translated row. A swap still compiles, since the columns
// share one type.
constexpr uint32_t kLanguages[] = {
    kLanguageEnglish,
    kLanguageSpanish,
    kLanguageGerman,
    kLanguageJapanese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageKorean,
    kLanguageChineseTraditional,
    kLanguageChineseSimplified,
};

// One row per id: its texts in the order of kLanguages; null where the
// framework has no translation (those ids exist in English only).
struct TextRow {
    const wchar_t* id;
    // Sized by the language list: a row with more texts than languages does not compile, and a
    // shorter one has its remaining columns set to null. EXCEPTION_ID gives one text, so column 0,
    // English, is filled and columns 1 to 8 are null.
    const wchar_t* texts[std::size(kLanguages)];
};

// Some texts carry printf-style places such as %d and %s. A translation added for one must keep
// them, in the same order and of the same kind, because the values are supplied elsewhere.
const TextRow kTextRows[] = {
    {L"UNDO_IN_PROGRESS",
     {L"Undo in progress...", L"Deshaciendo...", L"Rückgängig wird ausgeführt...", L"元に戻しています...",
      L"Annulation en cours...", L"Annullamento in corso...", L"실행 취소 진행 중...", L"復原中...",
      L"取消进行中..."}},
    {L"REDO_IN_PROGRESS",
     {L"Redo in progress...", L"Rehaciendo...", L"Wiederholen wird ausgeführt...", L"やり直しています...",
      L"Rétablissement en cours…", L"Ripetizione in corso...", L"재실행 진행 중...", L"取消復原中...",
      L"重做进行中..."}},
    {L"EXCEPTION_ID", {L"The application has encountered Error ID %d.  Please contact Technical Support."}},
    {L"EDIT_CUT",
     {L"Cut", L"Cortar", L"Ausschneiden", L"切り取り", L"Couper", L"Taglia", L"자르기", L"剪下", L"剪切"}},
    {L"EDIT_COPY",
     {L"Copy", L"Copiar", L"Kopieren", L"コピー", L"Copier", L"Copia", L"복사", L"複製", L"拷贝"}},
    {L"EDIT_PASTE",
     {L"Paste", L"Pegar", L"Einfügen", L"貼り付け", L"Coller", L"Incolla", L"붙여넣기", L"貼上", L"粘贴"}},
    {L"EDIT_DELETE",
     {L"Delete", L"Eliminar", L"Löschen", L"削除", L"Effacer", L"Elimina", L"삭제", L"刪除", L"删除"}},
    {L"STARTUP_ERROR", {L"The application encountered problems during startup and will now close."}},
    {L"STARTUP_ERROR_CAPTION",
     {L"Error", L"Error", L"Fehler", L"エラー", L"Erreur", L"Errore", L"오류", L"錯誤", L"错误"}},
    {L"ERRORPNG_OPEN", {L"[read_png_file] File %s could not be opened for reading"}},
    {L"ERRORPNG_NOT_PNG", {L"[read_png_file] File %s is not recognized as a PNG file"}},
    {L"ERRORPNG_READ_STRUCT", {L"[read_png_file] png_create_read_struct failed"}},
    {L"ERRORPNG_INFO_STRUCT_READ", {L"[read_png_file] png_create_info_struct failed"}},
    {L"ERRORPNG_INIT_IO", {L"[read_png_file] Error during init_io"}},
    {L"ERRORPNG_READ_IMAGE", {L"[read_png_file] Error during read_image"}},
    {L"ERRORPNG_OPEN_FOR_WRITING", {L"[write_png_file] File %s could not be opened for writing"}},
    {L"ERRORPNG_WRITE_STRUCT", {L"[write_png_file] png_create_write_struct failed"}},
    {L"ERRORPNG_INFO_STRUCT_WRITE", {L"[write_png_file] png_create_info_struct failed"}},
    {L"ERRORPNG_WRITE_HEADER", {L"[write_png_file] Error during writing header"}},
    {L"ERRORPNG_WRITE_BYTES", {L"[write_png_file] Error during writing bytes"}},
    {L"ERRORPNG_END_OF_WRITE", {L"[write_png_file] Error during end of write"}},
    {L"GL_ERROR_CAPTION",
     {L"OpenGL Error", L"Error OpenGL", L"OpenGL-Fehler", L"OpenGLエラー", L"Erreur OpenGL", L"Errore OpenGL",
      L"OpenGL 오류", L"OpenGL 錯誤", L"OpenGL 错误"}},
    {L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
     {L"wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error %d: %s."}},
    {L"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT", {L"wglMakeCurrent failed with error %d: %s."}},
    {L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", {L"SetPixelFormat failed."}},
    {L"GL_ERROR_MESSAGE_CREATE_CONTEXT", {L"wglCreateContext failed."}},
    {L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", {L"ChoosePixelFormat failed."}},
    {L"GL_ERROR_UPDATE_DRIVER",
     {L"Updating your video card driver, with the latest driver from the manufacturer of your video card, "
      L"may solve this issue."}},
    {L"HOURS_SINGULAR", {L"Hour", L"hora", L"Stunde", L"時間", L"heure", L"Ora", L"시간", L"小時", L"小时"}},
    {L"HOURS_PLURAL",
     {L"Hours", L"horas", L"Stunden", L"時間", L"heures", L"Ore", L"시간", L"小時", L"小时"}},
    {L"MINUTES_SINGULAR",
     {L"Minute", L"minuto", L"Minute", L"分", L"minute", L"Minuto", L"분", L"分鐘", L"分钟"}},
    {L"MINUTES_PLURAL",
     {L"Minutes", L"minutos", L"Minuten", L"分", L"minutes", L"Minuti", L"분", L"分鐘", L"分钟"}},
    {L"SECONDS_SINGULAR",
     {L"Second", L"segundo", L"Sekunde", L"秒", L"seconde", L"Secondo", L"초", L"秒", L"秒钟"}},
    {L"SECONDS_PLURAL",
     {L"Seconds", L"segundos", L"Sekunden", L"秒", L"secondes", L"Secondi", L"초", L"秒", L"秒"}},
    {L"REMAINING",
     {L"Remaining", L"restantes", L"verbleibend", L"残り", L"restantes", L"Rimanenti", L"남은 시간", L"剩餘",
      L"剩余"}},
};

// Turns the rows into a map from id to entry, each entry holding its texts by language. For
// EDIT_CUT, k = 2 pairs kLanguageGerman with "Ausschneiden".
StringTableEntryMap MakeFrameworkEntries() {
    StringTableEntryMap entries;
    for (const TextRow& row : kTextRows) {
        // Indexing makes the entry when the id is new; a repeated id would land in the same entry.
        StringTableEntry& entry = entries[WString(row.id)];
        for (size_t k = 0; k < std::size(kLanguages); ++k) {
            // A null column adds nothing, so a language without a translation is absent from the
            // entry, not present with an empty text.
            if (row.texts[k])
                entry.texts.emplace(kLanguages[k], WString(row.texts[k]));
        }
    }
    return entries;
}

} // namespace

// Hands out one table, built on the first call and shared by later ones. The result is both stored
// in out and returned, so the call can stand inside an expression.
RCPtr<LStringTable>& GetFrameworkStringTable(RCPtr<LStringTable>& out) {
    // Declared before the table so that it is built first and, at program end, destroyed after it.
    static const StringTableEntryMap entries = MakeFrameworkEntries();
    // C++ runs this initialiser once even when several threads make the first call together. The
    // lambda returns by value, so the reference in made is copied before made goes away.
    static const RCPtr<LStringTable> table = [] {
        RCPtr<LStringTable> made;
        return LStringTable::Create(made, entries);
    }();
    out = table;
    return out;
}

} // namespace TQ
