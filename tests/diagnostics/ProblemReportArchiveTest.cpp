// The problem-report archive, read back entry by entry with libzip: the
// order and names of the entries, the information file's encoding, the
// settings copy without secrets, chosen files of one name kept apart, a
// second report replacing the first, and a failed report leaving no file.

#include "diagnostics/ProblemReportArchive.h"

#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

namespace {

std::map<std::string, std::string> ReadArchive(const std::string& path, std::vector<std::string>* order = nullptr)
{
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return entries;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (f) {
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
        }
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        entries[st.name] = bytes;
        if (order)
            order->push_back(st.name);
    }
    zip_close(zip);
    return entries;
}

class ProblemReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string d = dir.Path();
        input.labels = {u"Name: ", u"Problem: ", u"Company: ", u"Phone: ", u"Email: ", u"Report: "};
        input.userInfo = {u"Ada", u"Line one\r\nLine two", u"Lab", u"123", u"ada@example.invalid"};
        input.reportText = CStr(u"free\r\ntext");
        input.settingsFile = d + "/porosa.INI";
        input.infoFile = d + "/infoDEM100.dat";
        input.logFile = d + "/DEM100.log";
        input.calibrationFile = d + "/calDEM100.dat";
        os::WriteFileAtomic(input.settingsFile, "[Unit 1]\r\nSerial=DEM100\r\n[private]\r\nWEBLogin=ada\r\n"
                                                "WEBPassword=hunter2\r\nAccessToken=abc123\r\nLanguage=en\r\n");
        os::WriteFileAtomic(input.infoFile, "info");
        os::WriteFileAtomic(input.logFile, "log");
        os::WriteFileAtomic(input.calibrationFile, std::string("cal\0bytes", 9));
    }

    test::TempDir dir{"porosa-probreport"};
    SProblemReportInput input;
};

TEST_F(ProblemReport, FiveEntriesInOrderWithoutSecretsAndTheInformationInUtf16)
{
    const std::string path = dir.Path() + "/report.zip";
    const SProblemReportResult r = WriteProblemReport(path, input);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> order;
    const auto entries = ReadArchive(path, &order);
    EXPECT_EQ(order, (std::vector<std::string>{"UserInformation.TXT", "porosa.INI", "infoDEM100.dat", "DEM100.log",
                                               "calDEM100.dat"}));
    EXPECT_EQ(entries.at("calDEM100.dat"), std::string("cal\0bytes", 9));

    const std::string& settings = entries.at("porosa.INI");
    EXPECT_NE(settings.find("Serial=DEM100"), std::string::npos);
    EXPECT_NE(settings.find("Language=en"), std::string::npos);
    for (const char* secret : {"WEBLogin", "WEBPassword", "AccessToken", "hunter2", "abc123"})
        EXPECT_EQ(settings.find(secret), std::string::npos) << secret;

    const std::string& info = entries.at("UserInformation.TXT");
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info.substr(0, 2), std::string("\xFF\xFE", 2)) << "UTF-16LE byte-order mark";
    std::u16string text;
    for (std::size_t i = 2; i + 1 < info.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(info[i]) | (static_cast<unsigned char>(info[i + 1]) << 8)));
    EXPECT_EQ(text, u"Name: Ada\nProblem: Line one\nLine two\nCompany: Lab\nPhone: 123\nEmail: ada@example.invalid\n"
                    u"Report: free\ntext\n");
}

TEST_F(ProblemReport, ChosenFilesOfOneNameAreKeptApartAndASecondReportReplacesTheFirst)
{
    os::CreateDirectories(dir.Path() + "/a");
    os::CreateDirectories(dir.Path() + "/b");
    os::WriteFileAtomic(dir.Path() + "/a/S.SMP", "first");
    os::WriteFileAtomic(dir.Path() + "/b/s.smp", "second");
    input.chosenFiles = {dir.Path() + "/a/S.SMP", dir.Path() + "/b/s.smp", dir.Path() + "/gone.SMP"};
    const std::string path = dir.Path() + "/report.zip";
    ASSERT_TRUE(WriteProblemReport(path, input).ok);
    input.chosenFiles.resize(2);
    const SProblemReportResult r = WriteProblemReport(path, input);
    ASSERT_TRUE(r.ok) << r.error;
    const auto entries = ReadArchive(path);
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries.at("S.SMP"), "first");
    EXPECT_EQ(entries.at("s_2.smp"), "second");
    EXPECT_FALSE(os::FileExists(path + ".part"));
}

TEST_F(ProblemReport, AMissingSourceIsListedAndAnArchiveThatCannotBeMadeFailsWithoutAFile)
{
    input.logFile = dir.Path() + "/no.log";
    const SProblemReportResult r = WriteProblemReport(dir.Path() + "/report.zip", input);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.missing, std::vector<std::string>{dir.Path() + "/no.log"});
    EXPECT_EQ(r.entries.size(), 4u);

    const std::string bad = dir.Path() + "/no/such/folder/report.zip";
    const SProblemReportResult f = WriteProblemReport(bad, input);
    EXPECT_FALSE(f.ok);
    EXPECT_FALSE(f.error.empty());
    EXPECT_FALSE(os::FileExists(bad));
    EXPECT_FALSE(os::FileExists(bad + ".part"));
}

// A chosen file's name becomes its entry's name: whatever an unpacking
// system takes as a folder, a drive or a device must not survive; and the
// credentials file never goes in, however it was reached.
TEST_F(ProblemReport, EntriesArePlainNamesAndTheCredentialsFileStaysOut)
{
    const std::pair<const char*, const char*> names[] = {
        {"..\\..\\x.bat", "_.._x.bat"}, {"C:x", "C_x"},     {"a<b>|c?*\"", "a_b__c___"}, {"..", "file"},
        {"CON.txt", "_CON.txt"},        {"name. ", "name"}, {"tab\there", "tab_here"},   {"S.SMP", "S.SMP"},
    };
    for (const auto& [name, plain] : names)
        EXPECT_EQ(PlainEntryName(name), plain) << name;

    const std::string d = dir.Path();
    os::WriteFileAtomic(d + "/..\\..\\x.bat", "bat");
    os::WriteFileAtomic(d + "/C:x", "drive");
    const std::string credentials = d + "/credentials.INI";
    os::WriteFileAtomic(credentials, "[private]\nWEBPassword=hunter2\n");
    ASSERT_EQ(::symlink(credentials.c_str(), (d + "/harmless.txt").c_str()), 0);
    ASSERT_EQ(::link(credentials.c_str(), (d + "/copy.dat").c_str()), 0);
    os::CreateDirectories(d + "/other");
    os::WriteFileAtomic(d + "/other/CREDENTIALS.ini", "[private]\nWEBPassword=hunter2\n");
    input.credentialsFile = credentials;
    input.chosenFiles = {d + "/..\\..\\x.bat", d + "/C:x",      credentials,
                         d + "/harmless.txt",  d + "/copy.dat", d + "/other/CREDENTIALS.ini"};
    const SProblemReportResult r = WriteProblemReport(d + "/report.zip", input);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.entries, (std::vector<std::string>{"UserInformation.TXT", "_.._x.bat", "C_x", "porosa.INI",
                                                   "infoDEM100.dat", "DEM100.log", "calDEM100.dat"}));
    EXPECT_EQ(r.refused, (std::vector<std::string>{credentials, d + "/harmless.txt", d + "/copy.dat",
                                                   d + "/other/CREDENTIALS.ini"}));
    for (const auto& [name, bytes] : ReadArchive(d + "/report.zip"))
        EXPECT_EQ(bytes.find("hunter2"), std::string::npos) << name;
}

// Addresses in the settings copy keep their host, path and harmless
// parameters; user names, passwords and secret parameters go.
TEST(ProblemReportSettings, AddressesLoseTheirCredentials)
{
    const std::pair<const char*, const char*> values[] = {
        {"https://ada:hunter2@edu.example.invalid/api", "https://edu.example.invalid/api"},
        {"https://ada@edu.example.invalid", "https://edu.example.invalid"},
        {"https://edu.example.invalid/a?lang=en&token=t0k&pwd=x#top", "https://edu.example.invalid/a?lang=en#top"},
        {"https://edu.example.invalid/a?password=x", "https://edu.example.invalid/a"},
        {"ftp://u:p@a.invalid/x and https://v:q@b.invalid", "ftp://a.invalid/x and https://b.invalid"},
        {"https://edu.example.invalid/mail@host", "https://edu.example.invalid/mail@host"},
        {"no address: a@b", "no address: a@b"},
        // A password holding a raw '/', '?' or '#' still goes, a port stays.
        {"https://ada:hun/ter2@edu.example.invalid/api", "https://edu.example.invalid/api"},
        {"https://ada:hun?ter2@edu.example.invalid", "https://edu.example.invalid"},
        {"https://ada:hun#ter2@edu.example.invalid/x", "https://edu.example.invalid/x"},
        {"https://edu.example.invalid:8443/mail@host", "https://edu.example.invalid:8443/mail@host"},
        // Written without a scheme.
        {"ada:hunter2@edu.example.invalid", "edu.example.invalid"},
        {"proxy ada:hunter2@proxy.example.invalid:3128 then https://b.invalid",
         "proxy proxy.example.invalid:3128 then https://b.invalid"},
        // Signed addresses and sign-in codes.
        {"https://s3.example.invalid/f?X-Amz-Credential=AKIA%2F&X-Amz-Signature=ab12&X-Amz-Expires=60",
         "https://s3.example.invalid/f?X-Amz-Expires=60"},
        {"https://edu.example.invalid/cb?code=4/0Ad&state=s1", "https://edu.example.invalid/cb?state=s1"},
    };
    for (const auto& [value, stripped] : values)
        EXPECT_EQ(StripAddressCredentials(value), stripped) << value;
    EXPECT_EQ(StripSecretSettings(
                  "[private]\r\nVeltraneEduURL = https://ada:hunter2@edu.example.invalid/\r\nLanguage=en\r\n"),
              "[private]\r\nVeltraneEduURL = https://edu.example.invalid/\nLanguage=en\r\n");
}

TEST(ProblemReportSettings, SecretKeysAreNamedByTheirWords)
{
    for (const char* key : {"WEBPassword", "WEBLogin", "AccessToken", "ClientSecret", "LicenseKey", "apikey",
                            "MyCredential", "Passphrase", "PIN", "SmtpPin", "smtp_pwd", "ProxyPass", "AuthHeader",
                            "Authorization", "Bearer", "SessionId", "SmtpPw", "Passwort", "SID"})
        EXPECT_TRUE(IsSecretSettingsKey(key)) << key;
    for (const char* key : {"Serial", "Language", "KeyboardLayout", "RoughingPumpServiceCycle", "Spinner", "Mapping",
                            "Bypass", "Proxy", "Powder", "Side"})
        EXPECT_FALSE(IsSecretSettingsKey(key)) << key;
}

// Values are judged too, whatever their key.
TEST(ProblemReportSettings, SecretValuesGoWhateverTheirKey)
{
    const std::pair<const char*, const char*> lines[] = {
        {"Proxy=ada:hunter2@proxy.example.invalid:3128", "Proxy=proxy.example.invalid:3128"},
        {"Db=Server=lab;User Id=sa;Password=hunter2;Timeout=5", "Db=Server=lab;User Id=sa;Timeout=5"},
        {"Db=Server=lab;Pwd=hunter2", "Db=Server=lab;"},
        {"Header=Bearer abc.def-123", ""},
        {"Header=Basic YWRhOmh1bnRlcjI=", ""},
        {"Header=Authorization: Bearer hunter2", ""},
        {"Cached=eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhZGEifQ.c2lnbmF0dXJl", ""},
        {"Note=Bring the basic kit", "Note=Bring the basic kit"},
        {"Ratio=a=b", "Ratio=a=b"},
    };
    for (const auto& [line, kept] : lines) {
        const std::string out = StripSecretSettings(std::string(line) + "\n");
        EXPECT_EQ(out, *kept ? std::string(kept) + "\n" : std::string()) << line;
        EXPECT_EQ(out.find("hunter2"), std::string::npos) << line;
    }
}

// The secrets a review found kept: session cookies, access codes,
// signatures, one-time codes, a private key's block, a JSON member, a
// command line's user and password, an encoded address and a quoted
// connection-string password holding ';'. Each line with what is kept of
// it (nothing: the whole line goes).
TEST(ProblemReportSettings, SecretsKeptBeforeAreJudgedByKeyAndByValue)
{
    const std::pair<const char*, const char*> lines[] = {
        {"JSESSIONID=4F2Ahunter2", ""},
        {"Header=JSESSIONID=hunter2; Path=/", "Header= Path=/"},
        {"AccessCode=hunter2", ""},
        {"ServiceAccessCode=hunter2", ""},
        {"service_access_code=hunter2", ""},
        {"Sig=hunter2", ""},
        {"Signature=hunter2", ""},
        {"Otp=hunter2", ""},
        {"Mfa=hunter2", ""},
        {"Pem=-----BEGIN OPENSSH PRIVATE KEY-----\\nhunter2\\n-----END OPENSSH PRIVATE KEY-----", ""},
        {"Config={\"user\": \"ada\", \"password\": \"hun\\\"ter2\", \"port\": 80}",
         "Config={\"user\": \"ada\", \"password\": \"\", \"port\": 80}"},
        {"Config={\"pin\":1234hunter2,\"port\":80}", "Config={\"pin\":\"\",\"port\":80}"},
        {"Upload=curl -u ada:hunter2 https://up.example.invalid/x", "Upload=curl -u ada https://up.example.invalid/x"},
        {"Upload=curl --user=ada:hunter2 -uada:hunter2 --user 'ada:hunter2'",
         "Upload=curl --user=ada -uada --user 'ada'"},
        {"Target=https%3A%2F%2Fada%3Ahunter2%40host.example.invalid%2Fx", "Target=https://host.example.invalid/x"},
        {"Share=ada%3Ahunter2%40host.example.invalid", "Share=host.example.invalid"},
        {"Db=Server=lab;Password=\"hun;ter2\";Timeout=5", "Db=Server=lab;Timeout=5"},
        {"Db=Server=lab;Pwd={hun;ter2};Timeout=5", "Db=Server=lab;Timeout=5"},
        {"Db=Server=lab;Password='hun;;ter2'", "Db=Server=lab;"},
        // What stays as it was.
        {"CountryCode=DE", "CountryCode=DE"},
        {"Signal=5", "Signal=5"},
        {"Options={\"user\": \"ada\"}", "Options={\"user\": \"ada\"}"},
        {"Run=curl -v https://a.example.invalid/x%20y", "Run=curl -v https://a.example.invalid/x%20y"},
        {"Title=100% done", "Title=100% done"},
    };
    for (const auto& [line, kept] : lines) {
        const std::string out = StripSecretSettings(std::string(line) + "\n");
        EXPECT_EQ(out, *kept ? std::string(kept) + "\n" : std::string()) << line;
        EXPECT_EQ(out.find("hunter2"), std::string::npos) << line;
    }
    // A private key over several lines goes whole, its lines that look like
    // entries too; what follows it stays.
    EXPECT_EQ(StripSecretSettings("[s]\nPem=-----BEGIN RSA PRIVATE KEY-----\nMIIEhunter2\nab=cd\n"
                                  "-----END RSA PRIVATE KEY-----\nLanguage=en\n"),
              "[s]\nLanguage=en\n");
}

// Keys in other words and letters, a header line kept as a value and a
// share's address without a scheme: each line with what is kept of it.
TEST(ProblemReportSettings, SecretsInOtherWordsLettersAndFormsGoToo)
{
    const std::pair<const char*, const char*> lines[] = {
        {"Cred=hunter2", ""},
        {"SmtpCreds=hunter2", ""},
        {"Passcode=hunter2", ""},
        {"Code=hunter2", ""},
        {"MotDePasse=hunter2", ""},
        {"mot_de_passe=hunter2", ""},
        {"Contrasena=hunter2", ""},
        {"Contrase\u00F1a=hunter2", ""},
        // "Password" with a Cyrillic "a", and the Russian word itself.
        {"P\xD0\xB0ssword=hunter2", ""},
        {"\xD0\x9F\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C=hunter2", ""},
        {"Headers=X-Api-Key: hunter2", ""},
        {"Headers=Cookie: sid=hunter2", ""},
        {"Share=//ada:hunter2@files.example.invalid/data", "Share=//files.example.invalid/data"},
        {"Copy=rsync //ada:hunter2@files.example.invalid/x", "Copy=rsync //files.example.invalid/x"},
        // What stays as it was.
        {"CountryCode=DE", "CountryCode=DE"},
        {"ErrorCode=5", "ErrorCode=5"},
        {"Credits=3", "Credits=3"},
        {"Sp\u00E9cimen=Alumina", "Sp\u00E9cimen=Alumina"},
        {"Note=Pressure: 760 mmHg", "Note=Pressure: 760 mmHg"},
        {"Home=https://edu.example.invalid/x", "Home=https://edu.example.invalid/x"},
        {"Folder=//files.example.invalid/data", "Folder=//files.example.invalid/data"},
    };
    for (const auto& [line, kept] : lines) {
        const std::string out = StripSecretSettings(std::string(line) + "\n");
        EXPECT_EQ(out, *kept ? std::string(kept) + "\n" : std::string()) << line;
        EXPECT_EQ(out.find("hunter2"), std::string::npos) << line;
    }
}

} // namespace
