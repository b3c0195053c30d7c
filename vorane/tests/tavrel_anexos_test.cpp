// The assistant's attachment checks: attachment bounds, the picture clean-up and the clip's box
// tree.
#include "tavrel/imagem.hpp"
#include "tavrel/midia_video.hpp"
#include "tavrel/modelos.hpp"

#include "tavrel_mp4_teste.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Encodes through an in-memory device, so the table rows need no files on disk. A failed save is
// reported by EXPECT_TRUE but does not stop the caller, which then goes on with whatever bytes
// were written.
QByteArray codificarTavrelAnexos(const QImage& imagemTavrelAnexos, const char* formato, int qualidade = 80) {
  QByteArray b;
  QBuffer saida(&b);
  saida.open(QIODevice::WriteOnly);
  EXPECT_TRUE(imagemTavrelAnexos.save(&saida, formato, qualidade));
  return b;
}

QImage imagemTavrelAnexos(int w, int h) {
  // A QImage built from a size holds uninitialised pixels; the fill makes the encoded bytes
  // repeatable. RGB32 has no transparency, so JPEG loses nothing but quality.
  QImage i(w, h, QImage::Format_RGB32);
  i.fill(QColor(40, 120, 200));
  return i;
}

// The code of the failure, empty when it passed.
QString codigoDeTavrelAnexos(const std::function<void()>& f) {
  // Only the two exception types of the module become codes. Anything else escapes to the test
  // framework and fails the test, so an unexpected error cannot pass for a refusal.
  try {
    f();
  } catch (const TavrelFalha& e) {
    return e.codigo;
  } catch (const ErroFormatoTavrel& e) {
    return e.codigo;
  }
  // A null QString compares equal to "", which is what the accepting checks compare with.
  return {};
}

TEST(TavrelAnexos, TiposTamanhosEQuantosCabem) {
  EXPECT_EQ(codigoDeTavrelAnexos([] { TavrelAnexo(QByteArray(1, 'x'), QStringLiteral("image/png"), QStringLiteral("a.png")); }), "");
  // The limit is inclusive: exactly `limite` bytes pass here, and one more is refused below.
  EXPECT_EQ(codigoDeTavrelAnexos([] { TavrelAnexo(QByteArray(TavrelAnexo::limite, 'x'), QStringLiteral("video/mp4"), QStringLiteral("v.mp4")); }), "");
  EXPECT_EQ(codigoDeTavrelAnexos([] { TavrelAnexo(QByteArray(), QStringLiteral("image/png"), QStringLiteral("a.png")); }), "anexo_invalido");
  EXPECT_EQ(codigoDeTavrelAnexos([] { TavrelAnexo(QByteArray(TavrelAnexo::limite + 1, 'x'), QStringLiteral("image/png"), QStringLiteral("a.png")); }),
            "anexo_invalido");
  EXPECT_EQ(codigoDeTavrelAnexos([] { TavrelAnexo(QByteArray(4, 'x'), QStringLiteral("image/gif"), QStringLiteral("a.gif")); }), "anexo_invalido");

  // Four of these make exactly 12 MiB, so one fixture reaches both the count bound and the total
  // bound.
  const TavrelAnexo tres(QByteArray(3 * 1024 * 1024, 'x'), QStringLiteral("image/png"), QStringLiteral("a.png"));
  std::vector<TavrelAnexo> held;
  for (int i = 0; i < 4; ++i) {
    // The list does not yet hold the candidate. On the last round it has three items, 9 MiB, and
    // the fourth brings it to exactly 12 MiB, which still fits.
    EXPECT_TRUE(TavrelAnexo::cabe(held, tres)) << i;
    held.push_back(tres);
  }
  EXPECT_TRUE(TavrelAnexo::dentroDosLimites(held));
  const TavrelAnexo umByte(QByteArray(1, 'x'), QStringLiteral("image/png"), QStringLiteral("b.png"));
  EXPECT_FALSE(TavrelAnexo::cabe(held, umByte));  // a fifth, even at 1 byte
  // Back to three items and 9 MiB, so the count no longer decides. The next candidate is well
  // under the bound for one attachment, which leaves the total as the only reason to refuse it.
  held.pop_back();
  const TavrelAnexo tresEUm(QByteArray(3 * 1024 * 1024 + 1, 'x'), QStringLiteral("image/png"), QStringLiteral("c.png"));
  EXPECT_FALSE(TavrelAnexo::cabe(held, tresEUm));  // 12 MiB + 1 in all

  const TavrelAnexo a(QByteArray("oi"), QStringLiteral("image/png"), QStringLiteral("a.png"));
  // The two bytes of "oi" encode to "b2k=", padding included, behind a data URL prefix that
  // repeats the attachment's own type.
  EXPECT_EQ(a.toJson(), Json({{"nome", "a.png"}, {"mime", "image/png"}, {"dados", "data:image/png;base64,b2k="}}));
}

TEST(TavrelAnexos, ImagemTabela) {
  struct Caso {
    const char* nome;
    QByteArray entrada;
    QSize saida;  // invalid: refused
    // Null marks a row that must be accepted; only then is `saida` compared.
    const char* codigo;
  };
  // Size bounds give "anexo_invalido", while bytes that do not decode give "imagem_invalida".
  // Accepted pictures shrink until the longer side is 1920: 6000x4000 scales by 0.32 to 1920x1280,
  // and 1000x3000 by 0.64 to 640x1920. One more column on 6000x4000 goes from 24,000,000 to
  // 24,004,000 pixels and is refused. For 1921x1 the short side works out at 0.9995 and must stay
  // 1, not drop to 0. Smaller pictures keep their size.
  const Caso casos[] = {
      {"vazia", QByteArray(), {}, "anexo_invalido"},
      {"8 MiB + 1", QByteArray(TavrelAnexo::limite + 1, 'x'), {}, "anexo_invalido"},
      {"1 byte", QByteArray(1, 'x'), {}, "imagem_invalida"},
      {"6000x4000", codificarTavrelAnexos(imagemTavrelAnexos(6000, 4000), "JPG", 50), {1920, 1280}, nullptr},
      {"6001x4000", codificarTavrelAnexos(imagemTavrelAnexos(6001, 4000), "JPG", 50), {}, "anexo_invalido"},
      {"1921x1", codificarTavrelAnexos(imagemTavrelAnexos(1921, 1), "PNG"), {1920, 1}, nullptr},
      {"1920x10", codificarTavrelAnexos(imagemTavrelAnexos(1920, 10), "PNG"), {1920, 10}, nullptr},
      {"pequena webp", codificarTavrelAnexos(imagemTavrelAnexos(30, 20), "WEBP"), {30, 20}, nullptr},
      {"retrato 1000x3000", codificarTavrelAnexos(imagemTavrelAnexos(1000, 3000), "JPG"), {640, 1920}, nullptr},
  };
  for (const Caso& c : casos) {
    QByteArray png;
    // The result leaves through the captured `png`, because the helper hands back only the code.
    const QString codigo = codigoDeTavrelAnexos([&] { png = TavrelImagem::sanitizarImagem(c.entrada); });
    if (c.codigo) {
      EXPECT_EQ(codigo, c.codigo) << c.nome;
      continue;
    }
    // A fatal check: without an accepted picture there are no bytes for the checks below to read.
    ASSERT_EQ(codigo, "") << c.nome;
    // The eight-byte PNG signature contains no zero byte, so a plain literal covers all of it.
    // JPEG and WebP inputs must come out as PNG too.
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << c.nome;
    QBuffer b(&png);
    // QImageReader opens the closed buffer itself and takes the size without decoding the pixels.
    QImageReader leitor(&b, "png");
    EXPECT_EQ(leitor.size(), c.saida) << c.nome;
  }
}

TEST(TavrelAnexos, ImagemPerdeOsMetadados) {
  QImage original = imagemTavrelAnexos(64, 48);
  // Qt's JPEG writer stores image texts as comment segments, which gives the first of the two
  // hidden texts. Both begin with "segredo", so one search at the end covers them.
  original.setText(QStringLiteral("Description"), QStringLiteral("segredo-comentario"));
  QByteArray jpeg = codificarTavrelAnexos(original, "JPG");
  // Proves that the text really is in the input. Had the encoder dropped it, the search on the
  // output would pass without testing anything.
  ASSERT_TRUE(jpeg.contains("segredo-comentario"));
  // An EXIF block right after the start marker, with a text that must not survive.
  const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray("MM\0\x2a\0\0\0\x08\0\0", 10) + QByteArray("segredo-gps-12.34");
  // A JPEG segment length counts its own two bytes but not the marker. The block here is 6 + 10 +
  // 17 = 33 bytes, so the field holds 35; a wrong value would make a decoder lose its place in the
  // segments that follow.
  QByteArray app1 = QByteArray("\xff\xe1") + mp4::be16(quint16(exif.size() + 2)) + exif;
  // Offset 2 is just past the two-byte start-of-image marker.
  jpeg.insert(2, app1);
  const QByteArray png = TavrelImagem::sanitizarImagem(jpeg);
  EXPECT_FALSE(png.contains("segredo"));
  QImage lida;
  ASSERT_TRUE(lida.loadFromData(png, "PNG"));
  EXPECT_EQ(lida.size(), QSize(64, 48));
  // Asks the decoder as well, since PNG can store text compressed, where a search through the raw
  // bytes would not find it.
  EXPECT_TRUE(lida.textKeys().isEmpty());
}

// Folds both outcomes into one string, the MIME type on success or the failure code, so a table
// needs a single expected column. The two cannot be confused: a MIME type has a slash and the
// codes have none.
QString video(const QByteArray& bytes, const QString& extensao = QStringLiteral("mp4")) {
  QString mime;
  const QString codigo = codigoDeTavrelAnexos([&] { mime = TavrelVideo::validar(bytes, extensao); });
  return codigo.isEmpty() ? mime : codigo;
}

TEST(TavrelAnexos, VideoTabelaDeArvores) {
  using mp4::Edicao;
  using mp4::Filme;
  using mp4::Trilha;
  struct Caso {
    const char* nome;
    // Receives a freshly built film and changes only what the row is about; the first row leaves
    // it alone and shows that the starting point is valid.
    std::function<void(Filme&)> mudar;
    const char* esperado;
  };
  // The starting film lasts 60,000 ticks, in 60 samples of 1000. So 59 samples of 1000 add up to
  // 59,000 and fail, and a ctts covering 59 samples leaves one out. Edits must fill the track:
  // 1,000 empty (media time -1) plus 59,000 gives 60,000 and passes, while a single 30,000 does
  // not. Media time -2 is refused, as is a start at 60,001, past the end of the media.
  const Caso casos[] = {
      {"60 s exatos", [](Filme&) {}, "video/mp4"},
      {"60 s + 1 tique", [](Filme& f) {
         // Film, track, media and sample table move together, so every sum still agrees and the
         // extra tick is the only thing left to refuse.
         f.duracao = 60'001;
         f.trilhas[0].duracao = 60'001;
         f.trilhas[0].duracaoMidia = 60'001;
         f.trilhas[0].stts = {{1, 60'001}};
       }, "video_invalido"},
      {"moof", [](Filme& f) { f.moof = true; }, "video_invalido"},
      {"mvex", [](Filme& f) { f.mvex = true; }, "video_invalido"},
      {"dois ftyp", [](Filme& f) { f.doisFtyp = true; }, "video_invalido"},
      {"marca desconhecida", [](Filme& f) { f.marca = "abcd"; }, "video_invalido"},
      {"marca qt", [](Filme& f) { f.marca = "qt  "; }, "video/mp4"},
      {"32 trilhas", [](Filme& f) { f.trilhas.assign(32, Trilha{}); }, "video/mp4"},
      {"33 trilhas", [](Filme& f) { f.trilhas.assign(33, Trilha{}); }, "video_invalido"},
      {"só áudio", [](Filme& f) { f.trilhas[0].video = false; }, "video_invalido"},
      {"áudio e vídeo", [](Filme& f) {
         Trilha a;
         a.video = false;
         f.trilhas.push_back(a);
       }, "video/mp4"},
      {"mdat final de tamanho 0", [](Filme& f) { f.mdatSemTamanho = true; }, "video/mp4"},
      {"stts soma errada", [](Filme& f) { f.trilhas[0].stts = {{59, 1000}}; }, "video_invalido"},
      {"stts delta 0", [](Filme& f) { f.trilhas[0].stts = {{60, 0}}; }, "video_invalido"},
      {"trilha mais longa que o filme", [](Filme& f) { f.duracao = 59'000; }, "video_invalido"},
      {"duração de mídia diverge", [](Filme& f) {
         // The sample table is cut to match, 58 x 1000 = 58,000, so its sum is right and only the
         // gap to the track's 60,000 remains.
         f.trilhas[0].duracaoMidia = 58'000;
         f.trilhas[0].stts = {{58, 1000}};
       }, "video_invalido"},
      {"ctts cobre as amostras", [](Filme& f) { f.trilhas[0].ctts = {{{60, 500}}}; }, "video/mp4"},
      {"ctts amostras sobrando", [](Filme& f) { f.trilhas[0].ctts = {{{59, 500}}}; }, "video_invalido"},
      {"ctts deslocamento acima de 60 s", [](Filme& f) { f.trilhas[0].ctts = {{{60, 60'001}}}; }, "video_invalido"},
      {"edição inteira", [](Filme& f) { f.trilhas[0].elst = {{Edicao{60'000, 0}}}; }, "video/mp4"},
      {"edições que não somam", [](Filme& f) { f.trilhas[0].elst = {{Edicao{30'000, 0}}}; }, "video_invalido"},
      {"edição vazia e resto", [](Filme& f) { f.trilhas[0].elst = {{Edicao{1'000, -1}, Edicao{59'000, 0}}}; }, "video/mp4"},
      {"edição com tempo -2", [](Filme& f) { f.trilhas[0].elst = {{Edicao{60'000, -2}}}; }, "video_invalido"},
      {"edição além da mídia", [](Filme& f) { f.trilhas[0].elst = {{Edicao{60'000, 60'001}}}; }, "video_invalido"},
      {"versão 1", [](Filme& f) {
         // Version 1 boxes carry 64-bit times, so this row takes the wide fields through the
         // parser with ordinary values.
         f.versao = 1;
         f.trilhas[0].versao = 1;
       }, "video/mp4"},
  };
  for (const Caso& c : casos) {
    Filme f;
    c.mudar(f);
    EXPECT_EQ(video(mp4::montar(f)), c.esperado) << c.nome;
  }
}

TEST(TavrelAnexos, VideoLimitesDeEntradas) {
  using mp4::Edicao;
  using mp4::Filme;
  using mp4::Trilha;
  // stts and ctts: 65,536 entries pass, 65,537 fail.
  for (const quint32 n : {65'536u, 65'537u}) {
    Filme f;
    // With n samples of one tick at 2000 per second, 65,536 of them last 32.768 s, or 32,768 film
    // ticks. For 65,537 the integer division gives 32,768 again. Both stay far below 60 s, so the
    // length limit plays no part.
    f.duracao = n / 2;
    Trilha& t = f.trilhas[0];
    t.duracao = n / 2;
    t.escala = 2000;
    t.duracaoMidia = n;
    t.stts.assign(n, {1, 1});
    EXPECT_EQ(video(mp4::montar(f)), n == 65'536u ? "video/mp4" : "video_invalido") << "stts " << n;
  }
  for (const quint32 n : {65'536u, 65'537u}) {
    Filme f;
    f.duracao = 32'768;
    Trilha& t = f.trilhas[0];
    t.duracao = 32'768;
    t.escala = 4000;
    // 65,536 samples of 2 ticks at 4000 per second last 32.768 s, matching the film. The stts
    // stays at one entry, so its own entry limit is not involved.
    t.duracaoMidia = 65'536 * 2;
    t.stts = {{65'536, 2}};
    // Builds n separate entries, each covering one sample with offset 0, instead of one entry with
    // a large count: the limit is on entries.
    t.ctts.emplace(n, std::pair<quint32, quint32>{1, 0});
    EXPECT_EQ(video(mp4::montar(f)), n == 65'536u ? "video/mp4" : "video_invalido") << "ctts " << n;
  }
  // elst: 1024 entries pass, 1025 fail (the durations add up either way).
  for (const quint32 k : {1024u, 1025u}) {
    Filme f;
    f.escala = 1024;
    // 51,250 ticks at 1024 per second is about 50 s, under the length limit.
    f.duracao = 51'250;
    Trilha& t = f.trilhas[0];
    t.duracao = 51'250;
    t.escala = 1024;
    t.duracaoMidia = 51'250;
    t.stts = {{1, 51'250}};
    // The last edit takes what the others leave. For 1024 entries that is 51,250 - 1023 x 50 =
    // 100, for 1025 it is 51,250 - 1024 x 50 = 50. All are empty edits, so no media range can be
    // the cause of a refusal.
    std::vector<Edicao> e(k - 1, Edicao{50, -1});
    e.push_back(Edicao{51'250 - 50 * quint64(k - 1), -1});
    t.elst = e;
    EXPECT_EQ(video(mp4::montar(f)), k == 1024u ? "video/mp4" : "video_invalido") << "elst " << k;
  }
}

TEST(TavrelAnexos, VideoProdutosEnormesNaoTransbordam) {
  using mp4::Edicao;
  using mp4::Filme;
  // Timescales near 2^32 and 60-second durations: products near 2^70.
  const quint32 escala = 0xFFFFFFFFu;
  // The ull suffix makes the product 64-bit: 257,698,037,700 does not fit in 32 bits. That is also
  // why the film and the track below use version 1.
  const quint64 sessenta = 60ull * escala;
  auto filme = [&](std::optional<Edicao> edicao) {
    Filme f;
    f.versao = 1;
    f.escala = escala;
    f.duracao = sessenta;
    mp4::Trilha& t = f.trilhas[0];
    t.versao = 1;
    t.duracao = sessenta;
    t.escala = escala;
    t.duracaoMidia = sessenta;
    // 60 samples, each one second long, add up to exactly `sessenta`.
    t.stts = {{60, escala}};
    // Without an edit the optional stays unset, which gives the plain case to compare the edited
    // ones with.
    if (edicao) t.elst = {{*edicao}};
    return mp4::montar(f);
  };
  EXPECT_EQ(video(filme(std::nullopt)), "video/mp4");
  EXPECT_EQ(video(filme(Edicao{sessenta, 0})), "video/mp4");
  // Starting at the media's end leaves one tick of room: a 60 s segment does not fit.
  EXPECT_EQ(video(filme(Edicao{sessenta, qint64(sessenta)})), "video_invalido");
}

TEST(TavrelAnexos, VideoTamanhoExtensaoELeitura) {
  const QByteArray bom = mp4::montar(mp4::Filme{});
  // The same bytes pass under both names, so the reported type follows the extension.
  EXPECT_EQ(video(bom, QStringLiteral("mov")), "video/quicktime");
  EXPECT_EQ(video(bom, QStringLiteral("webm")), "video_invalido");
  EXPECT_EQ(video(bom, QStringLiteral("MOV")), "video_invalido");  // the caller lower-cases it
  EXPECT_EQ(video(QByteArray()), "anexo_invalido");
  // Zero bytes are no valid box tree either, so getting "anexo_invalido" shows that the size is
  // judged before the structure.
  EXPECT_EQ(video(QByteArray(TavrelAnexo::limite + 1, '\0')), "anexo_invalido");
  EXPECT_EQ(video(bom.left(bom.size() - 1)), "video_invalido");  // the last box runs past the end
  // A box size of 1 announces a 64-bit size after the type, and these eight bytes have no room for
  // it. The explicit length keeps the leading zeros, and the split literal stops \x01 from taking
  // the "f" as another hex digit.
  EXPECT_EQ(video(QByteArray("\0\0\0\x01" "ftyp", 8)), "video_invalido");

  QByteArray cheio(TavrelAnexo::limite, 'a');
  QBuffer exato(&cheio);
  exato.open(QIODevice::ReadOnly);
  // Exactly the limit is read whole and not mistaken for an overlong file.
  EXPECT_EQ(TavrelVideo::lerLimitado(exato).size(), TavrelAnexo::limite);
  QByteArray demais(TavrelAnexo::limite + 1, 'a');
  QBuffer grande(&demais);
  grande.open(QIODevice::ReadOnly);
  EXPECT_EQ(codigoDeTavrelAnexos([&] { TavrelVideo::lerLimitado(grande); }), "anexo_invalido");
  // The refusal also closes the device it was reading.
  EXPECT_FALSE(grande.isOpen());
}

}  // namespace
