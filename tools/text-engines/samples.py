"""The texts the comparison puts through every producer: per script a shop's
name and address and a few items, each mixed with Latin words and numbers,
and the lines whose reading order is checked."""

# Each entry: the script's name, the business name and address, the items as
# (name, price), and the lines whose order the comparison reports.
SCRIPTS = [
    ("Russian", "Магазин Ромашка", "ул. Ленина 5, Москва", [
        ("Молоко 3,2% 1 л", "89.9"),
        ("Хлеб Бородинский 400 г", "45"),
        ("Кофе Arabica 250 г", "399.5"),
        ("Чай Earl Grey 100 пакетиков", "210"),
    ], []),
    ("Greek", "Παντοπωλείο Αθηνά", "Οδός Ερμού 10, Αθήνα", [
        ("Ελαιόλαδο extra 1 L", "8.4"),
        ("Φέτα ΠΟΠ 400 γρ", "5.2"),
        ("Καφές Espresso 250 γρ", "4.75"),
        ("Μέλι θυμαρίσιο 450 γρ", "9"),
    ], []),
    ("Chinese", "上海便利店", "南京路 100 号", [
        ("绿茶 Green 250 克", "18"),
        ("大米 Rice 5 公斤", "32.5"),
        ("酱油 Soy 500 毫升", "12.8"),
        ("苹果 Apple 2 斤", "9.9"),
    ], []),
    ("Japanese kana", "さくら ストア", "サクラ どおり 3", [
        ("コーヒー Coffee 200 グラム", "480"),
        ("おちゃ Tea 100 グラム", "350"),
        ("パン Bread 6 まい", "220"),
        ("ミルク Milk 2 リットル", "198"),
    ], []),
    ("Tamil", "சென்னை கடை", "அண்ணா சாலை 12", [
        ("காபி Coffee 200 கிராம்", "120"),
        ("அரிசி Rice 5 கிலோ", "350"),
        ("தேங்காய் எண்ணெய் Coconut Oil 2 லிட்டர்", "480"),
        ("பொங்கல் Special 3 கிலோ", "95"),
        ("சர்க்கரை Sugar 4 கிலோ", "160"),
    ], []),
    ("Hindi", "दिल्ली किराना", "मुख्य बाजार 7", [
        ("चाय Tea 500 ग्राम", "140"),
        ("चावल Basmati 5 किलो", "450"),
        ("दूध Milk 2 लीटर", "64"),
        ("शक्कर Sugar 3 किलो", "135"),
        ("श्री गणेश Traders 9", "70"),
    ], []),
    ("Thai", "ร้านค้า สมชาย", "ถนน สุขุมวิท 21", [
        ("กาแฟ Coffee 250 กรัม", "120"),
        ("ข้าวหอมมะลิ Rice 5 กิโล", "210"),
        ("น้ำปลา Fish Sauce 700 มล", "35"),
        ("ชาเขียว Green Tea 100 ซอง", "89"),
    ], []),
    ("Arabic", "متجر السلام", "شارع التحرير 15", [
        ("قهوة Coffee 250 غرام", "45"),
        ("خبز عربي 6 أرغفة", "12"),
        ("حليب خالي من اللاكتوز 2 لتر", "30"),
        ("عمّان Amman 12 كيلو", "99"),
        ("زيت الأمل Olive 750 مل", "64"),
    ], ["قهوة Coffee 250 غرام", "شارع التحرير 15"]),
    ("Hebrew", "מכולת תל אביב", "רחוב הרצל 3", [
        ("לחם Bread 750 גרם", "14"),
        ("חלב Milk 2 ליטר", "12.9"),
        ("גבינה לבנה 5% 250 גרם", "8.5"),
        ("קפה שחור Coffee 200 גרם", "29"),
    ], ["רחוב הרצל 3", "לחם Bread 750 גרם"]),
    ("Korean", "서울 마트", "세종대로 110", [
        ("커피 Coffee 250 그램", "5500"),
        ("쌀 Rice 10 킬로", "32000"),
        ("우유 Milk 2 리터", "2800"),
        ("한국어 가격표 6", "100"),
    ], []),
]


def typed_lines(script):
    """The lines a shop keeper typed for one script, in page order."""
    _, name, address, items, _ = script
    return [name, address] + [item for item, _ in items]
