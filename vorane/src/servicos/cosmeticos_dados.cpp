// The built-in copy of the cosmetics document, as constant tables (the document itself is built
// from them on first use).
#include "src/servicos/cosmeticos_dados.hpp"

namespace cosmeticos_dados {

namespace {

// Skins, in display order.
constexpr SkinTabela tabelaSkins[] = {
    {"aegis_eclipse", "aegis", {"Aegis Eclipse", "Eclipse Aegis", "イージス・エクリプス"}, "epica", "cosmos", "#ce3b8c"},
    {"mirel_coral", "mirel", {"Mirel Coral", "Coral Mirel", "ミレル・コーラル"}, "rara", "recife", "#ce3b3e"},
    {"torvak_obsidiana", "torvak", {"Torvak Obsidiana", "Obsidian Torvak", "トーヴァク・オブシディアン"}, "epica", "joias_vivas", "#ce3b63"},
    {"vex_aurora", "vex", {"Vex Aurora", "Aurora Vex", "ヴェクス・オーロラ"}, "epica", "luzes_do_ceu", "#3b93ce"},
    {"kiro_neon", "kiro", {"Kiro Neon", "Neon Kiro", "キロ・ネオン"}, "rara", "oficina", "#523bce"},
    {"nyra_sakura", "nyra", {"Nyra Sakura", "Sakura Nyra", "ニーラ・サクラ"}, "epica", "estacoes", "#ce3b5d"},
    {"oryn_jade", "oryn", {"Oryn Jade", "Jade Oryn", "オリン・ジェイド"}, "rara", "joias_vivas", "#76ce3b"},
    {"bront_cromo", "bront", {"Bront-7 Cromo", "Chrome Bront-7", "ブロント7・クローム"}, "rara", "oficina", "#ce413b"},
    {"ishka_tempestade", "ishka", {"Ishka Tempestade", "Storm Ishka", "イシュカ・テンペスト"}, "epica", "cosmos", "#3b5ace"},
    {"sylwen_outono", "sylwen", {"Sylwen Outono", "Autumn Sylwen", "シルウェン・オータム"}, "rara", "estacoes", "#ce6f3b"},
    {"drazhen_meteorito", "drazhen", {"Drazhen Meteorito", "Meteor Drazhen", "ドラゼン・メテオ"}, "epica", "cosmos", "#3b45ce"},
    {"eiruna_prisma", "eiruna", {"Eiruna Prisma", "Prism Eiruna", "エイルナ・プリズム"}, "rara", "joias_vivas", "#ce503b"},
    {"kaurvek_ametista", "kaurvek", {"Kaurvek Ametista", "Amethyst Kaurvek", "カウルヴェク・アメジスト"}, "epica", "joias_vivas", "#ce3b6f"},
    {"nualis_aurora", "nualis", {"Nualis Aurora", "Aurora Nualis", "ヌアリス・オーロラ"}, "rara", "luzes_do_ceu", "#ce813b"},
    {"omirra_coral", "omirra", {"Omirra Coral", "Coral Omirra", "オミラ・コーラル"}, "rara", "recife", "#ce3ba8"},
    {"thalvek_crepusculo", "thalvek", {"Thalvek Crepúsculo", "Twilight Thalvek", "サルヴェク・トワイライト"}, "epica", "cosmos", "#ce3b90"},
    {"vaelka_luar", "vaelka", {"Vaelka Luar", "Moonlight Vaelka", "ヴァエルカ・ムーンライト"}, "rara", "luzes_do_ceu", "#ce3bc0"},
    {"velrion_solsticio", "velrion", {"Velrion Solstício", "Solstice Velrion", "ヴェルリオン・ソルスティス"}, "epica", "luzes_do_ceu", "#ce943b"},
    {"korvash_abissal", "korvash", {"Korvash Abissal", "Abyssal Korvash", "深淵のコルヴァシュ"}, "epica", "cosmos", "#3b45ce"},
    {"sivren_alvorada", "sivren", {"Sivren Alvorada", "Dawn Sivren", "暁のシヴレン"}, "rara", "luzes_do_ceu", "#ce853b"},
    {"talyss_eclipse", "talyss", {"Talyss Eclipse", "Eclipse Talyss", "蝕のタリス"}, "epica", "cosmos", "#ce523b"},
    {"ulmara_obsidiana", "ulmara", {"Ulmara Obsidiana", "Obsidian Ulmara", "黒曜のウルマラ"}, "epica", "joias_vivas", "#ce3b58"},
    {"razehn_geodo", "razehn", {"Razehn Geodo", "Geode Razehn", "晶洞のラゼーン"}, "rara", "joias_vivas", "#3b8ece"},
    {"sahiri_celadon", "sahiri", {"Sahiri Celadon", "Celadon Sahiri", "青磁のサヒリ"}, "rara", "estacoes", "#ce6c3b"},
    {"orvanel_crepusculo", "orvanel", {"Orvanel Crepúsculo", "Twilight Orvanel", "黄昏のオルヴァネル"}, "epica", "cosmos", "#ce3b50"},
};

// Chromas: three per skin, in order.
constexpr CromaTabela tabelaCromas[] = {
    {"aegis_eclipse", "esmeralda", -180, "#3bce7c"},
    {"aegis_eclipse", "safira", -95, "#3b71ce"},
    {"aegis_eclipse", "ouro", 90, "#cea13b"},
    {"mirel_coral", "esmeralda", 145, "#3bce7e"},
    {"mirel_coral", "safira", -130, "#3b70ce"},
    {"mirel_coral", "ametista", -75, "#993bce"},
    {"torvak_obsidiana", "esmeralda", 160, "#0aff6f"},
    {"torvak_obsidiana", "safira", -115, "#3973d0"},
    {"torvak_obsidiana", "ametista", -55, "#a33bce"},
    {"vex_aurora", "ouro", -155, "#cea53b"},
    {"vex_aurora", "rubi", 140, "#ce3b52"},
    {"vex_aurora", "ametista", 75, "#9c3bce"},
    {"kiro_neon", "ouro", 155, "#cea23b"},
    {"kiro_neon", "esmeralda", -115, "#3bce7d"},
    {"kiro_neon", "rubi", 90, "#ce3b55"},
    {"nyra_sakura", "esmeralda", 155, "#3bce74"},
    {"nyra_sakura", "safira", -115, "#3b6ece"},
    {"nyra_sakura", "ametista", -60, "#9b3bce"},
    {"oryn_jade", "ametista", -175, "#a13bce"},
    {"oryn_jade", "safira", 125, "#3b74ce"},
    {"oryn_jade", "rubi", -110, "#ce3b4f"},
    {"bront_cromo", "safira", -135, "#3b71ce"},
    {"bront_cromo", "esmeralda", 140, "#3bce7c"},
    {"bront_cromo", "ametista", -80, "#973bce"},
    {"ishka_tempestade", "ouro", 175, "#cea33b"},
    {"ishka_tempestade", "rubi", 110, "#ce3b54"},
    {"ishka_tempestade", "esmeralda", -100, "#3bce73"},
    {"sylwen_outono", "safira", -160, "#3b74ce"},
    {"sylwen_outono", "esmeralda", 115, "#27e175"},
    {"sylwen_outono", "ametista", -100, "#a13bce"},
    {"drazhen_meteorito", "ouro", 170, "#ceaa3b"},
    {"drazhen_meteorito", "rubi", 100, "#ce3b58"},
    {"drazhen_meteorito", "esmeralda", -105, "#3bce7a"},
    {"eiruna_prisma", "safira", -140, "#3b6dce"},
    {"eiruna_prisma", "esmeralda", 130, "#3bce75"},
    {"eiruna_prisma", "ametista", -85, "#9d3bce"},
    {"kaurvek_ametista", "esmeralda", 165, "#3bce78"},
    {"kaurvek_ametista", "safira", -110, "#3b75ce"},
    {"kaurvek_ametista", "ouro", 80, "#cea83b"},
    {"nualis_aurora", "safira", -170, "#3b74ce"},
    {"nualis_aurora", "esmeralda", 105, "#3bce78"},
    {"nualis_aurora", "ametista", -110, "#a13bce"},
    {"omirra_coral", "esmeralda", -170, "#3bce7a"},
    {"omirra_coral", "safira", -85, "#3b73ce"},
    {"omirra_coral", "ouro", 105, "#ceaa3b"},
    {"thalvek_crepusculo", "esmeralda", -180, "#3bce79"},
    {"thalvek_crepusculo", "safira", -95, "#3b74ce"},
    {"thalvek_crepusculo", "ouro", 95, "#cea93b"},
    {"vaelka_luar", "esmeralda", -165, "#3bce72"},
    {"vaelka_luar", "ouro", 110, "#cea33b"},
    {"vaelka_luar", "safira", -75, "#3b6fce"},
    {"velrion_solsticio", "safira", -180, "#3b74ce"},
    {"velrion_solsticio", "ametista", -120, "#a23bce"},
    {"velrion_solsticio", "esmeralda", 95, "#3bce79"},
    {"korvash_abissal", "ouro", 170, "#ceab3b"},
    {"korvash_abissal", "rubi", 100, "#ce3b58"},
    {"korvash_abissal", "esmeralda", -105, "#3bce7a"},
    {"sivren_alvorada", "safira", -170, "#3b71ce"},
    {"sivren_alvorada", "esmeralda", 105, "#3bce7d"},
    {"sivren_alvorada", "ametista", -115, "#983bce"},
    {"talyss_eclipse", "safira", -145, "#3b75ce"},
    {"talyss_eclipse", "esmeralda", 130, "#3bce77"},
    {"talyss_eclipse", "ametista", -85, "#a03bce"},
    {"ulmara_obsidiana", "esmeralda", 155, "#3bce7a"},
    {"ulmara_obsidiana", "safira", -120, "#3b73ce"},
    {"ulmara_obsidiana", "ametista", -60, "#a33bce"},
    {"razehn_geodo", "ouro", -155, "#e2b626"},
    {"razehn_geodo", "rubi", 135, "#ce3b57"},
    {"razehn_geodo", "ametista", 75, "#a43bce"},
    {"sahiri_celadon", "safira", -155, "#3b6ece"},
    {"sahiri_celadon", "esmeralda", 115, "#3bce74"},
    {"sahiri_celadon", "ametista", -100, "#9b3bce"},
    {"orvanel_crepusculo", "esmeralda", 150, "#3bce77"},
    {"orvanel_crepusculo", "safira", -125, "#3b75ce"},
    {"orvanel_crepusculo", "ametista", -65, "#9f3bce"},
};

// Gem names for the chromas, joined to tabelaCromas through the id: the row {"aegis_eclipse",
// "ouro", 90, ...} has the id "aegis_eclipse.ouro" and takes the name "Ouro", "Gold" or "ゴールド"
// from here. A gem carries only its name; hue and colour stay with each chroma, since the rotation
// depends on the art it starts from. Emerald is -180 degrees on aegis_eclipse but 145 on
// mirel_coral. The ids are plain text, so the compiler does not notice a chroma that names a gem
// absent from this table.
constexpr GemaTabela tabelaGemas[] = {
    {"esmeralda", {"Esmeralda", "Emerald", "エメラルド"}},
    {"safira", {"Safira", "Sapphire", "サファイア"}},
    {"ouro", {"Ouro", "Gold", "ゴールド"}},
    {"ametista", {"Ametista", "Amethyst", "アメジスト"}},
    {"rubi", {"Rubi", "Ruby", "ルビー"}},
};

// The ids here are what the collection column of tabelaSkins refers to, and a skin belongs to a
// collection only through that column. Renaming an id therefore means changing each skin row that
// uses it, while the display texts can change freely: "oficina" is shown as "Oficina Neon". Each
// of the six collections has at least one skin in the table.
constexpr ColecaoTabela tabelaColecoes[] = {
    {"luzes_do_ceu", {"Luzes do Céu", "Sky Lights", "天空の光"}},
    {"joias_vivas", {"Joias Vivas", "Living Gems", "生きた宝石"}},
    {"recife", {"Recife", "Reef", "サンゴ礁"}},
    {"estacoes", {"Estações", "Seasons", "四季"}},
    {"cosmos", {"Cosmos", "Cosmos", "コスモス"}},
    {"oficina", {"Oficina Neon", "Neon Workshop", "ネオン工房"}},
};

// The last two columns are the price in prisms and the free flag. They are written separately and
// must be kept in step by hand: the four free rows have price 0 and true, the others a positive
// price (60, 90 or 120) and false. The ids are Portuguese words, so "bravo" is the angry face and
// not applause. There are sixteen emotes against a rodaMax of 6, so a wheel holds only part of
// them.
constexpr EmoteTabela tabelaEmotes[] = {
    {"oi", {"Oi!", "Hi!", "やあ！"}, 0, true},
    {"gg", {"Boa partida", "Good game", "ナイスゲーム"}, 0, true},
    {"joinha", {"Joinha", "Thumbs up", "いいね"}, 0, true},
    {"coracao", {"Coração", "Heart", "ハート"}, 0, true},
    {"rir", {"Rindo", "Laughing", "大笑い"}, 60, false},
    {"choro", {"Chorando", "Crying", "号泣"}, 60, false},
    {"bravo", {"Bravo", "Angry", "ぷんぷん"}, 60, false},
    {"susto", {"Susto", "Shocked", "びっくり"}, 60, false},
    {"dormindo", {"Dormindo", "Sleepy", "おねむ"}, 60, false},
    {"estrela", {"Encantado", "Starstruck", "キラキラ"}, 90, false},
    {"pensando", {"Pensando", "Thinking", "考え中"}, 60, false},
    {"vitoria", {"Vitória", "Victory", "勝利"}, 90, false},
    {"pipoca", {"Pipoca", "Popcorn", "ポップコーン"}, 90, false},
    {"desculpa", {"Foi mal", "Sorry", "ごめん"}, 60, false},
    {"fogo", {"Pegando fogo", "On fire", "燃えてる"}, 90, false},
    {"cristal", {"Cristal", "Crystal", "クリスタル"}, 120, false},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed here. Row
// positions do matter: skinsComNomeEmbutido covers the first 18 rows, aegis_eclipse to
// velrion_solsticio, so a row inserted among them pushes velrion_solsticio out of that range.
// Appending at the end leaves it intact. The array is a compile-time constant with static storage,
// so the view stays valid for the whole run and can be taken even during static initialisation.
std::span<const SkinTabela> skins() { return tabelaSkins; }
// Rows come in groups of three, and the groups follow the skin order of tabelaSkins, giving 75
// rows for 25 skins. Hues are whole degrees, here from -180 to 175. Saturation and brightness have
// no column because saturacaoCroma and brilhoCroma apply to all rows. A skin and gem pair must not
// occur twice: both rows would get the same id, and in a MapaCosmeticos the later one replaces the
// earlier.
std::span<const CromaTabela> cromas() { return tabelaCromas; }
// There is no index by id, so finding a chroma's gem means going through the five rows and
// comparing text. Both ids are const char*, and == on them would compare addresses, so wrap one
// side in a string type first.
std::span<const GemaTabela> gemas() { return tabelaGemas; }
// The rows do not list their skins. To get the members of a collection, filter skins() by its
// collection column: "recife" gives mirel_coral and omirra_coral.
std::span<const ColecaoTabela> colecoes() { return tabelaColecoes; }
// The rows are read-only and shared by all callers. The id of a row copied out stays valid, since
// it points to a string literal.
std::span<const EmoteTabela> emotes() { return tabelaEmotes; }

}  // namespace cosmeticos_dados
