/*
 * Joins a hero's short lore with a longer biography text when the table here holds one for that
 * hero. A call to biografia copies the lore in the requested language, then asks
 * biografiaEstendida for an entry whose id equals the hero's; a hit adds a blank line and the long
 * text, a miss leaves the lore as it is. The language code is passed unchanged to both texts, so
 * the two halves follow the same choice of language. The table is constant and the functions keep
 * no state, so calls may come in any order.
 */
#include "dados/guias.hpp"

namespace guias {

// The header declares this array extern, and that earlier declaration gives the constexpr
// definition external linkage; without it a namespace-scope constexpr object would be private to
// this translation unit. The size 10 is written both there and here, so an added biography changes
// both numbers. Each entry holds a hero id, then the text as Portuguese, English and Japanese, in
// that order; swapping two of them would compile and show the wrong language. The order of the
// entries does not matter to the lookup, which goes by id.
constexpr std::array<Biografia, 10> tabelaBiografias = {{
    {"aegis",
     {"A ordem de Aegis guardava o último farol do poente, uma torre que prendia a luz do dia para as noites longas de Zelvância. Quando a torre caiu, ele foi o único a sair das ruínas, carregando o escudo que ainda guarda uma brasa daquele sol. Desde então, Aegis anda pelas fronteiras e fica de pé diante de quem não pode se defender, convencido de que cada vida salva mantém a luz acesa por mais um dia.",
      "Aegis's order kept the last beacon of the sunset, a tower that held daylight for Zelvância's long nights. When the tower fell, he alone walked out of the ruins, carrying the shield that still holds an ember of that sun. Since then Aegis travels the borders and stands before those who cannot defend themselves, certain that every life he saves keeps the light burning for one more day.",
      "イージスの騎士団は、ゼルヴァンシアの長い夜のために昼の光を蓄える「夕陽の灯台」を守っていた。塔が崩れたとき、瓦礫の中から歩み出たのは彼ひとりだけだった。その手には、今もあの太陽の残り火を宿す盾があった。以来イージスは国境を巡り、身を守れない者の前に立ち続ける。救った命のひとつひとつが、光をもう一日灯し続けると信じて。"}},
    {"mirel",
     {"Nos recifes do sul, as crianças aprendem a nadar antes de andar, mas só Mirel aprendeu a ouvir o que a água responde. Quando uma frota de saqueadores cercou sua vila, ela pediu às marés que se erguessem, e o mar obedeceu. Hoje Mirel viaja longe da costa, levando num frasco a água do seu recife, e diz que, enquanto ele não secar, as correntes ainda a escutam.",
      "On the southern reefs children learn to swim before they walk, but only Mirel learned to hear what the water answers. When a raider fleet surrounded her village, she asked the tides to rise, and the sea obeyed. Today Mirel travels far from the coast with a flask of water from her reef, and she says that as long as it never runs dry, the currents will still listen to her.",
      "南の珊瑚礁では、子どもたちは歩くより先に泳ぎを覚える。だが水の返事を聞けるようになったのはミレルだけだった。略奪者の船団が村を囲んだとき、彼女が潮に立ち上がるよう願うと、海はそれに応えた。今、ミレルは故郷の珊瑚礁の水を小瓶に入れて遠い地を旅している。その水が涸れない限り、潮流は今も自分の声を聞いてくれるのだと彼女は言う。"}},
    {"torvak",
     {"Durante séculos o vulcão de Torvak dormiu, e os povos do vale esqueceram que ele tinha um coração. Quando mineiros abriram suas entranhas em busca de gemas, o magma tomou forma e saiu andando, com pedra quente no lugar da pele. Torvak não guarda rancor dos mineiros; guarda o vale, e fica mais firme a cada golpe que recebe no lugar dos outros.",
      "For centuries Torvak's volcano slept, and the valley folk forgot it had a heart. When miners broke into its depths in search of gems, the magma took shape and walked out, with hot stone for skin. Torvak holds no grudge against the miners; he guards the valley instead, and grows steadier with every blow he takes in someone else's place.",
      "何世紀ものあいだトルヴァクの火山は眠り続け、谷の民はその山に心臓があることを忘れていた。宝石を求めた鉱夫たちが山の奥深くを掘り抜いたとき、溶岩は形をとり、熱い岩を肌にして歩き出した。トルヴァクは鉱夫たちを恨んではいない。代わりに谷を守り、誰かの代わりに受ける一撃ごとに、より揺るぎなくなっていく。"}},
    {"vex",
     {"Vex liderava a companhia mais temida das guerras de fronteira até o dia em que recebeu ordens de incendiar uma aldeia que não tinha como se defender. Ela rasgou o estandarte diante dos seus capitães e desapareceu na selva. Agora caça sozinha, sem bandeira nem senhor, e os viajantes contam que ela só ataca quem quebra o código que jurou seguir: nunca ferir quem não pode revidar.",
      "Vex led the most feared company of the border wars until the day she was ordered to burn a village that could not defend itself. She tore up the banner in front of her captains and vanished into the jungle. Now she hunts alone, with no flag and no master, and travelers say she strikes only those who break the code she swore to keep: never harm anyone who cannot strike back.",
      "ヴェックスは国境戦争で最も恐れられた傭兵団を率いていた。だがある日、身を守るすべのない村を焼けと命じられた。彼女は隊長たちの前で軍旗を引き裂き、密林へと姿を消した。今は旗も主も持たずひとりで狩りをする。旅人たちによれば、彼女が刃を向けるのは、自ら誓った掟――反撃できない者を傷つけない――を破った者だけだという。"}},
    {"kiro",
     {"Ninguém sabe ao certo como Kiro subiu até o coração da tempestade, mas todos em Zelvância conhecem o resultado: um garoto que desceu das nuvens com um relâmpago preso no peito. A faísca o faz correr, pular e lutar sem descanso, e quando ele para por tempo demais o ar ao seu redor começa a estalar. Kiro procura um jeito de devolver o raio à tempestade, mas confessa que ainda não tem pressa.",
      "No one knows for sure how Kiro climbed into the heart of the storm, but all of Zelvância knows the result: a boy who came down from the clouds with a lightning bolt trapped in his chest. The spark makes him run, leap and fight without rest, and when he stays still for too long the air around him starts to crackle. Kiro is looking for a way to return the bolt to the storm, though he admits he is in no hurry.",
      "キロがどうやって嵐の中心まで登ったのか、確かなことは誰も知らない。だがゼルヴァンシアの誰もがその結末を知っている。胸に稲妻を閉じ込めて雲から降りてきた少年だ。その火花のせいで彼は休みなく走り、跳び、戦う。長く立ち止まりすぎると、周りの空気がパチパチと鳴り始める。キロは稲妻を嵐に返す方法を探しているが、急ぐつもりはまだないと白状している。"}},
    {"nyra",
     {"Desde criança, Nyra via fios finos como teia presos a todas as coisas, e seguindo-os descobriu que eles atravessam o Véu que separa este mundo do outro lado. Os mestres do Véu a acolheram como aprendiz, mas a expulsaram quando ela puxou um fio que juravam ser proibido. Nyra não se arrepende: diz que cada fio puxado revela um pouco mais da verdade que os mestres preferem esconder.",
      "Since childhood Nyra saw threads as fine as spider silk tied to all things, and by following them she found that they pass through the Veil that parts this world from the far side. The masters of the Veil took her in as an apprentice, but cast her out when she pulled a thread they swore was forbidden. Nyra has no regrets: she says every thread she pulls uncovers a little more of the truth the masters would rather hide.",
      "幼い頃からニラには、あらゆるものに蜘蛛の糸のように細い糸が結ばれているのが見えていた。その糸をたどるうちに、それらがこの世界と向こう側を隔てるヴェールを貫いていることを知った。ヴェールの師たちは彼女を弟子に迎えたが、禁じられていると誓われた糸を彼女が引いたとき、彼女を追放した。ニラは後悔していない。糸を一本引くたびに、師たちが隠したがる真実が少しずつ明らかになるのだと言う。"}},
    {"oryn",
     {"Oryn era o mais jovem dos guardiões da grande biblioteca quando os invasores atearam fogo às suas estantes. Ele ficou até o fim, tentando salvar os livros, e saiu das chamas com as mãos marcadas por uma cinza que nunca mais esfriou. Dizem que cada página queimada ainda vive nessas brasas, e que Oryn as usa para cobrar, com fogo, a dívida de quem destruiu tanto saber.",
      "Oryn was the youngest keeper of the great library when invaders set fire to its shelves. He stayed to the end, trying to save the books, and walked out of the flames with hands marked by ash that has never cooled. It is said that every burned page still lives in those embers, and that Oryn uses them to collect, in fire, the debt of those who destroyed so much knowledge.",
      "侵略者たちが大図書館の書架に火を放ったとき、オリンは図書館の守り人の中で最も若かった。彼は最後まで残って本を救おうとし、二度と冷めることのない灰の跡を両手に刻まれて炎の中から出てきた。焼かれたすべての頁は今もその残り火の中に生きていると言われ、オリンはそれを使って、多くの知識を滅ぼした者たちに炎で償いを求めている。"}},
    {"bront",
     {"Os seis primeiros modelos da série foram desmontados depois de cumprir sua última ordem. Bront-7 despertou numa oficina abandonada, com os canhões carregados e um espaço vazio onde deveria estar a diretriz de obediência. Sem ninguém para lhe dar ordens, escolheu sozinho o que proteger, e desde então sua artilharia só dispara em defesa de quem ele decidiu chamar de amigo.",
      "The first six models of the line were dismantled after carrying out their last order. Bront-7 awoke in an abandoned workshop, its cannons loaded and an empty space where the obedience directive should have been. With no one left to command it, it chose for itself what to protect, and since then its artillery fires only in defense of those it has decided to call friends.",
      "シリーズの最初の6機は、最後の命令を果たしたあと解体された。ブロント7は見捨てられた工房で目覚めた。砲には弾が込められたまま、服従の命令があるはずの場所だけが空っぽだった。命令を下す者がいなくなった今、何を守るかは自ら選んだ。それ以来、その砲撃は友と呼ぶと決めた者たちを守るためだけに放たれる。"}},
    {"ishka",
     {"Nos picos onde Ishka nasceu, as crianças aprendem a ler o vento antes de aprender a ler palavras. Ela foi além: aprendeu a disparar junto com a rajada, e suas flechas chegam ao alvo antes do som do arco. Quando os picos ficaram pequenos demais, Ishka desceu às planícies para provar que nenhum alvo está longe demais para quem anda com o vendaval.",
      "On the peaks where Ishka was born, children learn to read the wind before they learn to read words. She went further: she learned to loose her arrows with the gust, and they reach their mark before the sound of the bow. When the peaks grew too small for her, Ishka came down to the plains to prove that no target is too far for one who travels with the gale.",
      "イシュカが生まれた峰では、子どもたちは文字より先に風の読み方を覚える。彼女はさらにその先へ進み、突風と共に矢を放つ術を身につけた。その矢は弓の音より先に的へ届く。峰が狭すぎると感じたとき、イシュカは平原へ降りてきた。疾風と共に歩む者にとって、遠すぎる的などないと示すために。"}},
    {"sylwen",
     {"A árvore ancestral de onde Sylwen brotou protegeu o bosque por mil anos, até secar numa única estação de fogo. Da sua última semente nasceu Sylwen, com a memória da árvore inteira guardada na seiva. Ela cura os feridos e devolve o verde à terra queimada, e procura um lugar seguro onde, um dia, possa enfim criar raízes e fazer o bosque renascer.",
      "The ancient tree from which Sylwen sprouted protected the grove for a thousand years, until it withered in a single season of fire. From its last seed came Sylwen, with the memory of the whole tree kept in her sap. She heals the wounded and brings green back to burned earth, and she seeks a safe place where one day she can finally take root and make the grove grow again.",
      "シルウェンが芽吹いた古の大樹は千年のあいだ森を守ってきたが、ただ一度の炎の季節で枯れ果てた。その最後の種から生まれたのがシルウェンであり、大樹すべての記憶がその樹液に宿っている。彼女は傷ついた者を癒やし、焼けた大地に緑を取り戻しながら、いつかついに根を下ろし、森を再び芽吹かせられる安全な場所を探している。"}},
}};

namespace {

// Finds a long biography by comparing the id with the entries from the front, which is enough for
// a table of ten. The comparison is exact and case-sensitive, so an entry's key has to be spelled
// like the id in the hero table: "bront" finds its text, while "Bront" or "bront-7" does not. The
// pointer refers to the constant table itself, so it stays valid for the whole run and the caller
// must not free it.
const TextoL* biografiaEstendida(std::string_view heroi) {
  // The loop variable has to be a reference, because the function returns the address of a member
  // of the entry; with a copy that address would dangle as soon as the function returned. If two
  // entries had the same id, the earlier one would win.
  for (const Biografia& b : tabelaBiografias)
    if (b.heroi == heroi) return &b.texto;
  // A null result is the ordinary answer for a hero that has only the short lore, not an error,
  // and biografia tests for it before reading the text.
  return nullptr;
}

}  // namespace

// Builds a new string on each call, so the caller owns the result and may change it without
// touching the tables. For "mirel" with "en" the result is the English lore, two line feeds and
// the English biography; for a hero id outside the table it is the lore alone. The hero is matched
// by its id only, so the definition passed in need not be an object of the hero table.
std::string biografia(const HeroiDef& def, std::string_view lingua) {
  // The lore is copied into an owned string first, since the next step appends to it and the
  // constant text must stay unchanged.
  std::string s(def.historia.em(lingua));
  // The separator is added inside the condition, so a hero without a long text gets no trailing
  // blank line. The two line feeds end the lore's last line and leave one empty line before the
  // biography. Screens that split the text into paragraphs can rely on this only while neither
  // part is reordered.
  if (const TextoL* extra = biografiaEstendida(def.id)) s.append("\n\n").append(extra->em(lingua));
  return s;
}

}  // namespace guias
