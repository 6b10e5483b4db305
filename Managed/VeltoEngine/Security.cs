using System;
using System.Security.Cryptography;

namespace VeltoEngine
{
    // The platform's trust check asks here whether a file carries a valid signature.
    public sealed class Security
    {
        // True when signature is an RSA PKCS #1 v1.5 signature over the SHA-1 of data, made with
        // the private half of publicKey (a public-key blob: type 6, version 2, key header, modulus).
        static bool VerifySignature(byte[] data, byte[] signature, byte[] publicKey)
        {
            if (data == null || signature == null || publicKey == null)
                return false;
            try
            {
                using (RSACryptoServiceProvider rsa = new RSACryptoServiceProvider())
                {
                    rsa.ImportCspBlob(publicKey);
                    using (SHA1 sha1 = SHA1.Create())
                        return rsa.VerifyData(data, sha1, signature);
                }
            }
            catch (Exception)
            {
                // A key or signature the provider cannot read (a blob too small, a size past its
                // data, a signature of another length) verifies nothing: the answer is no, never
                // an exception in place of one.
                return false;
            }
        }
    }
}
