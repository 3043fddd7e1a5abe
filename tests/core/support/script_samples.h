#pragma once

#include <ostream>

// Shop names, addresses and item names in the scripts the program prints with
// its embedded fonts, alone and mixed with Latin words and numbers. The
// source is UTF-8, as are the texts.
namespace pricelist::testing {

struct ScriptSample {
    const char* language;
    const char* face;  // the font family that draws the script
    const char* name;
    const char* address;
    const char* word;
    const char* mixed;
    bool rightToLeft = false;
};

inline constexpr ScriptSample scriptSamples[] = {
    {"Russian", "NotoSans", "Магазин Ромашка", "ул. Ленина 5, Москва", "Молоко", "Молоко 3,2% 1 л"},
    {"Ukrainian", "NotoSans", "Крамниця Їжачок", "вул. Хрещатик 22, Київ", "Хліб житній", "Хліб 500 г №2"},
    {"Greek", "NotoSans", "Παντοπωλείο Αθηνά", "Οδός Ερμού 10, Αθήνα", "Ελαιόλαδο", "Ελαιόλαδο extra 1 L"},
    {"Chinese", "DroidSansFallback", "上海便利店", "南京路 100 号", "绿茶", "绿茶 Green 250 克"},
    {"Korean", "HangulSans", "서울 마트", "세종대로 110, 서울", "한국어 가격표", "김치 Kimchi 500 그램"},
    {"Tamil", "NotoSansTamil", "சென்னை கடை", "அண்ணா சாலை 12", "காபி தூள்", "காபி Coffee 200 கிராம்"},
    {"Hindi", "NotoSansDevanagari", "दिल्ली किराना", "मुख्य बाजार 7", "चाय पत्ती", "चाय Tea 500 ग्राम"},
    {"Arabic", "NotoSansArabic", "متجر القاهرة", "شارع التحرير 15", "قهوة عربية", "قهوة Coffee 250 غرام",
     true},
    {"Hebrew", "NotoSansHebrew", "מכולת תל אביב", "רחוב הרצל 3", "לחם מלא", "לחם Bread 750 גרם", true},
};

// Test listings show the language, not the struct's raw bytes.
inline void PrintTo(const ScriptSample& sample, std::ostream* out)
{
    *out << sample.language;
}

}  // namespace pricelist::testing
